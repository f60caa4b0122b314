-- The demo test process file of VW-B20, made into VW-B20.prs by vireow-make-process at build time.
-- Tables as the program makes them: the action list, every button's steps, their indexes.
CREATE TABLE MainNT (No SHORT, Page TEXT(1), [Time] TEXT(4), Data TEXT(2), Action TEXT(40), Mode TEXT(15), ModeNo SHORT);
CREATE TABLE MainNTB (BNo SHORT, No SHORT, ButtonNo SHORT, ButtonTitle TEXT(30), Mode TEXT(15), ModeNo SHORT, Action TEXT(40), Page TEXT(1), [Time] TEXT(4), Data TEXT(2), NextStep SHORT, Run TEXT(3));
CREATE INDEX NoSort ON MainNT (No);
CREATE INDEX NoSort ON MainNTB (No);

-- Actions: commands keep their class in Time (24 VCR, 40 camera); writes and judgements keep
-- page, address and byte; waits for a time (T) or for the technician (K).
INSERT INTO MainNT (No, Page, [Time], Data, Action, Mode, ModeNo) VALUES
  (1, 'N', '24', '0A', 'PLAY', 'VCR', 0),
  (2, 'N', '24', '02', 'STOP', 'VCR', 0),
  (3, 'N', '40', '1B', 'ZOOM TELE', 'Cam', 0),
  (4, 'T', '0', '0', 'WAIT', 'Wait', 2),
  (5, 'K', '0', '-', 'Check the picture, then OK', 'Wait', 2),
  (6, '0', '10', '3C', 'Allow writes 0:10', 'Write', 0),
  (7, '0', '10', '3C', 'Allow writes again', 'Write', 0),
  (8, '0', '1A', '3C', 'Write 3C at 0:1A', 'Write', 0),
  (9, '0', '1A', '3C', 'Judge 0:1A is 3C', 'Judge', 1),
  (10, '0', '1B', 'FF', 'Judge 0:1B is FF', 'Judge', 1),
  (11, '0', '10', '00', 'Lock writes 0:10', 'Write', 0);

-- Buttons. Time of a command is the seconds it is held.
INSERT INTO MainNTB (BNo, No, ButtonNo, ButtonTitle, Mode, ModeNo, Action, Page, [Time], Data, NextStep, Run) VALUES
  (1, 1, 1, 'Play 3 s, zoom 1 s', 'VCR', 0, 'PLAY', 'N', '3', '0A', 0, 'Yes'),
  (2, 2, 1, 'Play 3 s, zoom 1 s', 'Cam', 0, 'ZOOM TELE', 'N', '1', '1B', 0, 'Yes'),
  (3, 1, 2, 'Play 65 s', 'VCR', 0, 'PLAY', 'N', '65', '0A', 0, 'Yes'),
  (4, 1, 3, 'Waits', 'Wait', 2, 'WAIT', 'T', '2', '0', 0, 'Yes'),
  (5, 2, 3, 'Waits', 'Wait', 2, 'Check the picture, then OK', 'K', '', '-', 0, 'Yes'),
  (6, 3, 3, 'Waits', 'VCR', 0, 'STOP', 'N', '1', '02', 0, 'No'),
  (7, 1, 4, 'Write and judge', 'Write', 0, 'Allow writes 0:10', '0', '10', '3C', 0, 'Yes'),
  (8, 2, 4, 'Write and judge', 'Write', 0, 'Allow writes again', '0', '10', '3C', 0, 'Yes'),
  (9, 3, 4, 'Write and judge', 'Write', 0, 'Write 3C at 0:1A', '0', '1A', '3C', 0, 'Yes'),
  (10, 4, 4, 'Write and judge', 'Judge', 1, 'Judge 0:1A is 3C', '0', '1A', '3C', 0, 'Yes'),
  (11, 5, 4, 'Write and judge', 'Write', 0, 'Lock writes 0:10', '0', '10', '00', 0, 'Yes'),
  (12, 1, 5, 'NG goes back (Stop ends)', 'VCR', 0, 'PLAY', 'N', '1', '0A', 0, 'Yes'),
  (13, 2, 5, 'NG goes back (Stop ends)', 'Cam', 0, 'ZOOM TELE', 'N', '2', '1B', 0, 'Yes'),
  (14, 3, 5, 'NG goes back (Stop ends)', 'Judge', 1, 'Judge 0:1B is FF', '0', '1B', 'FF', 2, 'Yes'),
  (15, 1, 13, 'Page 2: stop 3 s', 'VCR', 0, 'STOP', 'N', '3', '02', 0, 'Yes');
