-- A test process file as older programs made it: tables named after the file, "VTR" for VCR
-- commands, no password. Opening it renames the tables and gives it the password. Made into
-- OldStyle.prs by vireow-make-process --no-password at build time.
CREATE TABLE OldStyleNT (No SHORT, Page TEXT(1), [Time] TEXT(4), Data TEXT(2), Action TEXT(40), Mode TEXT(15), ModeNo SHORT);
CREATE TABLE OldStyleNTB (BNo SHORT, No SHORT, ButtonNo SHORT, ButtonTitle TEXT(30), Mode TEXT(15), ModeNo SHORT, Action TEXT(40), Page TEXT, [Time] TEXT(4), Data TEXT(2), NextStep SHORT, Run TEXT(3));
INSERT INTO OldStyleNT (No, Page, [Time], Data, Action, Mode, ModeNo) VALUES
  (1, 'N', '24', '0A', 'PLAY', 'VTR', 0),
  (2, 'N', '24', '02', 'STOP', 'VTR', 0);
INSERT INTO OldStyleNTB (BNo, No, ButtonNo, ButtonTitle, Mode, ModeNo, Action, Page, [Time], Data, NextStep, Run) VALUES
  (1, 1, 1, 'Old play 2 s', 'VTR', 0, 'PLAY', 'N', '2', '0A', 0, 'Yes'),
  (2, 2, 1, 'Old play 2 s', 'VTR', 0, 'STOP', 'N', '0', '02', 0, 'Yes');
