// The export read by tools that are not ours: Python's json, and jsonschema against the schema
// file in the repository.
#include <cstdio>
#include <fstream>

#include "records_fixture.h"
#include "vireow/records/export.h"

namespace vireow::records {
namespace {

using testing::byOutcome;
using testing::filter;
using testing::RecordsTest;

// Runs python3 with `script` on the file; its standard output, or nothing when it failed.
std::optional<std::string> python(const std::string& script, const std::filesystem::path& file)
{
    // The script is written beside the export, in the test's own folder. It gets the export as
    // argv[1] and the schema file as argv[2].
    const std::filesystem::path code = file.parent_path() / "check.py";
    std::ofstream(code) << script;
    // 2>&1 folds Python's errors into the captured text, so a failed check shows its traceback in
    // the test failure.
    const std::string command =
        "python3 '" + code.string() + "' '" + file.string() + "' '" + VIREOW_RECORDS_SCHEMA + "' 2>&1";
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return std::nullopt;
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    // A nonzero exit, such as a schema violation or a missing jsonschema module, fails the test
    // with the script's output and returns nothing.
    if (::pclose(p) != 0) {
        ADD_FAILURE() << out;
        return std::nullopt;
    }
    return out;
}

TEST_F(RecordsTest, TheExportReadsAsDocumentedAndValidatesAgainstItsSchema)
{
    // Job b has an empty number and a different model, so the model filter must leave out both b
    // and b1.
    const Job a = testing::job("VW-A10", "J-1"), b = testing::job("VW-B20", "");
    ASSERT_TRUE(store->saveJob(a));
    ASSERT_TRUE(store->saveJob(b));
    records::Run a1 = testing::run(a, "2026-12-01T08:00:00.000Z");
    a1.name = "PLL \"fine\"\nline two";  // a title a technician typed, quoted and on two lines
    const records::Run a2 = testing::run(a, "2026-12-01T09:00:00.000Z", Outcome::Ng);
    const records::Run b1 = testing::run(b, "2026-12-02T08:00:00.000Z", Outcome::Interrupted);
    for (const records::Run& r : {a1, a2, b1}) ASSERT_TRUE(store->saveRun(r));

    auto text = exportJson(*store, filter(&Filter::model, "VW-A10"));
    ASSERT_TRUE(text) << text.error().text;
    const std::filesystem::path file = dir / "export.json";
    std::ofstream(file) << *text;

    const auto seen = python(R"(
import json, sys, jsonschema
doc = json.load(open(sys.argv[1]))
jsonschema.validate(doc, json.load(open(sys.argv[2])))
for job in doc["jobs"]:
    print(doc["schema"], job["number"], job["unit"]["model"], job["bench"], job["technician"])
    for run in job["runs"]:
        c = run["changes"][0]
        print(run["id"], run["operation"], repr(run["name"]), run["outcome"], run["started"], run["ended"],
              run["restorePoint"] != "", c["page"], c["address"], c["before"], c["after"], len(run["steps"]),
              run["steps"][1]["fields"]["read"])
)",
                             file);
    ASSERT_TRUE(seen);
    // For each run the expected line has page 1, address 96 and after 60, which are 0x60 and 0x3C
    // from the fixture's first change. It also has 2 steps and step 2's read value 3C. repr shows
    // the typed quote and newline escaped, which shows the JSON round trip kept them.
    const std::string expected = "1 J-1 VW-A10 bench-1 Sato\n" + a1.id +
                                 " adjust-run 'PLL \"fine\"\\nline two' normal 2026-12-01T08:00:00.000Z "
                                 "2026-12-01T08:00:00.000Z True 1 96 0 60 2 3C\n" +
                                 a2.id +
                                 " adjust-run 'PLL' ng 2026-12-01T09:00:00.000Z 2026-12-01T09:00:00.000Z True 1 96 0 "
                                 "60 2 3C\n";
    EXPECT_EQ(*seen, expected);
}

TEST_F(RecordsTest, AnExportMissingARequiredFieldFailsTheSchema)
{
    // The schema is a real check: the export with "outcome" renamed is refused.
    const Job j = testing::job();
    ASSERT_TRUE(store->saveJob(j));
    ASSERT_TRUE(store->saveRun(testing::run(j, utcNow())));
    auto text = exportJson(*store);
    ASSERT_TRUE(text);
    std::string renamed = *text;
    // "outcome" and "result_" with their quotes are both nine characters, so the replacement
    // leaves the rest of the JSON unchanged.
    renamed.replace(renamed.find("\"outcome\""), 9, "\"result_\"");
    const std::filesystem::path file = dir / "renamed.json";
    std::ofstream(file) << renamed;
    const std::string command =
        "python3 -c 'import json,sys,jsonschema; jsonschema.validate(json.load(open(sys.argv[1])),"
        " json.load(open(sys.argv[2])))' '" +
        file.string() + "' '" + VIREOW_RECORDS_SCHEMA + "' >/dev/null 2>&1";
    // jsonschema.validate raises on an invalid document, so python exits nonzero.
    EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace
}  // namespace vireow::records
