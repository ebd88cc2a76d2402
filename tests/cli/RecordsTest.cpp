// `dtuctl records`: the filters as a person types them, the JSON and CSV
// that scripts and spreadsheets read, and the yield of the tests.
#include "core/monitor/LineLog.h"
#include "core/records/Record.h"
#include "driver/records/Store.h"
#include "tests/support/Listener.h"
#include "tests/support/RunCtl.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

class DtuctlRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/dtuctl-records-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/records.sqlite";
        std::string error;
        const auto store = records::OpenStore(path_, error);
        ASSERT_TRUE(store) << error;
        const struct {
            const char *started, *unit, *port, *result, *detail;
        } kept[] = {
            {"2026-12-08T08:00:00.000Z", "0123456789AB", "/dev/ttyUSB0", "ok", "read back, \"same\""},
            {"2026-12-08T23:59:59.999Z", "0123456789AB", "/dev/ttyUSB1", "failed", "no answer"},
            {"2026-12-09T00:00:00.000Z", "", "/dev/ttyUSB0", "", ""},
        };
        for (const auto& k : kept) {
            records::Record r;
            r.started = k.started;
            r.unitId = k.unit;
            r.port = k.port;
            r.action = records::kActionWrite;
            r.imageSize = 0;
            const auto id = store->Begin(r, error);
            ASSERT_TRUE(id) << error;
            if (*k.result) {
                ASSERT_TRUE(store->Complete(*id, k.result, k.detail, "2026-12-10T00:00:00.000Z", error)) << error;
            }
        }
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    CtlRun Records(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--records", path_, "records"});
        return RunCtl(args);
    }

    std::string dir_, path_;
};

TEST_F(DtuctlRecords, FiltersSelectTheRecordsNewestFirst)
{
    const struct {
        std::vector<std::string> args;
        std::vector<int> ids;
    } cases[] = {
        {{}, {3, 2, 1}},
        {{"--unit", "0123456789ab"}, {2, 1}},
        {{"--port", "/dev/ttyUSB0", "--result", "interrupted"}, {3}},
        {{"--since", "2026-12-08T08:00:00.001Z"}, {3, 2}},
        // A day named whole, to its last millisecond.
        {{"--until", "2026-12-08"}, {2, 1}},
        {{"--until", "2026-12-09T07:59+08:00"}, {2, 1}},
        {{"--limit", "1"}, {3}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--json");
        const CtlRun run = Records(args);
        ASSERT_EQ(run.code, cli::kExitOk) << run.err;
        std::vector<int> ids;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);)
            ids.push_back(nlohmann::json::parse(line).at("id").get<int>());
        EXPECT_EQ(ids, c.ids) << ::testing::PrintToString(c.args);
    }
}

TEST_F(DtuctlRecords, JsonAndCsvCarryEveryColumnByName)
{
    const CtlRun json = Records({"--json", "--limit", "1", "--result", "ok"});
    const auto object = nlohmann::ordered_json::parse(json.out);
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    std::vector<std::string> names;
    for (const records::Column& c : records::kColumns)
        names.emplace_back(c.name);
    EXPECT_EQ(keys, names);
    EXPECT_EQ(object.at("detail"), "read back, \"same\"");
    EXPECT_EQ(object.at("image_size"), 0);

    const CtlRun csv = Records({"--csv", "--result", "ok"});
    std::istringstream lines(csv.out);
    std::string header, line;
    std::getline(lines, header);
    std::getline(lines, line);
    EXPECT_EQ(monitor::ParseCsvLine(header), names);
    const std::vector<std::string> fields = monitor::ParseCsvLine(line);
    ASSERT_EQ(fields.size(), names.size());
    EXPECT_EQ(fields.front(), "1");
    EXPECT_EQ(fields.back(), "read back, \"same\"");
}

// Columns line up on a terminal whatever the text holds: a Chinese
// character takes two columns.
TEST_F(DtuctlRecords, TheTableLinesUpWithChineseText)
{
    std::string error;
    const auto store = records::OpenStore(path_, error);
    records::Record r;
    r.started = "2026-12-10T00:00:00.000Z";
    r.port = "/dev/ttyUSB2";
    r.action = records::kActionRead;
    r.version = "KV-331 固件 V2.3";
    const auto id = store->Begin(r, error);
    ASSERT_TRUE(id && store->Complete(*id, "ok", "done", r.started, error)) << error;
    const CtlRun run = Records({});
    ASSERT_EQ(run.code, cli::kExitOk) << run.err;
    // The display column at which each row's detail begins.
    const auto columnOf = [](const std::string& line, const std::string& text) {
        const std::size_t at = line.rfind(text);
        std::size_t columns = 0;
        for (std::size_t i = 0; i < at; ++i) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            columns += (c & 0xC0) != 0x80 ? (c >= 0xE0 ? 2 : 1) : 0;
        }
        return columns;
    };
    std::istringstream lines(run.out);
    std::vector<std::size_t> columns;
    for (std::string line; std::getline(lines, line);)
        for (const char* detail : {"detail", "done", "no answer", "read back"})
            if (line.find(detail) != std::string::npos) {
                columns.push_back(columnOf(line, detail));
                break;
            }
    ASSERT_EQ(columns.size(), 4u) << run.out;
    EXPECT_EQ(std::count(columns.begin(), columns.end(), columns[0]), 4) << run.out;
}

TEST_F(DtuctlRecords, WhatCannotBeListedIsRefused)
{
    const struct {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"--records", "/tmp", "records"}, cli::kExitFailed},
        {{"--records", "off", "records"}, cli::kExitBadInput},
        {{"--records", "postgresql://bench:secret@127.0.0.1:" + std::to_string(FreePort()) + "/records", "records"},
         cli::kExitFailed},
        {{"--records", path_, "records", "--since", "yesterday"}, cli::kExitBadInput},
        {{"--records", path_, "records", "--unit", "XYZ"}, cli::kExitBadInput},
        {{"--records", path_, "records", "--result", "fine"}, cli::kExitBadInput},
        {{"--records", path_, "records", "--csv", "--json"}, cli::kExitBadInput},
        {{"--records", path_, "-p", "/dev/ttyUSB0", "records"}, cli::kExitBadInput},
        {{"--records", path_, "records", "--by", "hour"}, cli::kExitBadInput},
        {{"--records", path_, "records", "--summary", "--by", "week"}, cli::kExitBadInput},
        {{"--records", path_, "records", "--summary", "--csv"}, cli::kExitBadInput},
        {{"--records", path_, "records", "--summary", "--limit", "5"}, cli::kExitBadInput},
    };
    for (const auto& c : cases) {
        const CtlRun run = RunCtl(c.args);
        EXPECT_EQ(run.code, c.code) << ::testing::PrintToString(c.args) << run.err;
        EXPECT_NE(run.err, "") << ::testing::PrintToString(c.args);
        EXPECT_EQ(run.err.find("secret"), std::string::npos) << run.err;
    }
}

// Tests beside the jobs: the yield counts each unit by its latest test,
// as a table and as one JSON object; a test's JSON line has its
// measurements.
TEST_F(DtuctlRecords, TheSummaryGivesTheYieldOfTheTests)
{
    EXPECT_EQ(Records({"--summary"}).err, "No test passed or failed in " + path_ + ".\n");
    std::string error;
    const auto store = records::OpenStore(path_, error);
    const records::Measurement rssi{"rssi", "-101", "dBm", -95.0, std::nullopt, "", false};
    const struct {
        const char *started, *unit, *result;
        std::vector<records::Measurement> measurements;
    } tests[] = {
        {"2026-12-08T08:00:00.000Z", "00000000000A", "failed", {rssi}},
        {"2026-12-08T09:30:00.000Z", "00000000000A", "ok", {}},
        {"2026-12-09T10:00:00.000Z", "00000000000B", "error", {}},
        {"2026-12-09T11:00:00.000Z", "", "ok", {}},
    };
    for (const auto& t : tests) {
        records::Record r;
        r.started = t.started;
        r.unitId = t.unit;
        r.label = *t.unit ? std::string("SN-") + t.unit : "";
        r.action = records::kActionTest;
        const auto id = store->Begin(r, error);
        ASSERT_TRUE(id && store->Complete(*id, t.result, "", t.started, t.measurements, error)) << error;
    }

    const CtlRun text = Records({"--summary"});
    ASSERT_EQ(text.code, cli::kExitOk) << text.err;
    EXPECT_EQ(text.out,
              "units  passed  failed  yield\n"
              "3      2       1       66.7%\n"
              "\n"
              "day (UTC)   passed  failed\n"
              "2026-12-08  1       1\n"
              "2026-12-09  1       1\n"
              "\n"
              "measurement  failed\n"
              "rssi         1\n");
    const CtlRun json = Records({"--summary", "--by", "hour", "--json"});
    ASSERT_EQ(json.code, cli::kExitOk) << json.err;
    EXPECT_EQ(nlohmann::json::parse(json.out), nlohmann::json::parse(R"({
        "units": 3, "passed": 2, "failed": 1, "yield": 0.6666666666666666, "by": "hour",
        "periods": [{"start": "2026-12-08T08:00", "passed": 0, "failed": 1},
                    {"start": "2026-12-08T09:00", "passed": 1, "failed": 0},
                    {"start": "2026-12-09T10:00", "passed": 0, "failed": 1},
                    {"start": "2026-12-09T11:00", "passed": 1, "failed": 0}],
        "failing_measurements": [{"name": "rssi", "count": 1}]})"));
    EXPECT_EQ(nlohmann::json::parse(Records({"--summary", "--json", "--unit", "0123456789AB"}).out).at("yield"), 0.0);

    // A test's line carries its measurements; the error result is one to filter by.
    const CtlRun unit = Records({"--json", "--label", "SN-00000000000A"});
    std::istringstream lines(unit.out);
    std::string newest, oldest;
    std::getline(lines, newest);
    std::getline(lines, oldest);
    EXPECT_FALSE(nlohmann::json::parse(newest).contains("measurements")) << newest;
    EXPECT_EQ(nlohmann::json::parse(oldest).at("measurements"), nlohmann::json::parse(R"([{"name": "rssi",
        "value": "-101", "unit": "dBm", "low": -95.0, "high": null, "expected": "", "passed": false}])"));
    EXPECT_EQ(nlohmann::json::parse(Records({"--json", "--result", "error"}).out).at("unit_id"), "00000000000B");
}

}  // namespace
