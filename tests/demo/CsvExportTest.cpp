// The exported report is safe to open in a spreadsheet: a field that would be
// taken for a formula gets an apostrophe inside its quotes, and line breaks
// stay line breaks inside the quotes, told apart from a real backslash. Read
// back with a reader of its own.
#include "CsvReader.h"
#include "DemoRun.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace demotest {
namespace {

struct FormulaField {
    const char* what;
    // The command that puts the field, with %s where the value goes.
    const char* value;
    std::size_t column;
    const wchar_t* exported;
};

const FormulaField kFormulaFields[] = {
    {"a label opening with =", "put m%d Label \"=HYPERLINK(\\\"http://x\\\")\"", 1, L"'=HYPERLINK(\"http://x\")"},
    {"a label opening with +", "put m%d Label +1+1", 1, L"'+1+1"},
    {"an author opening with -", "put m%d author -2+3", 3, L"'-2+3"},
    {"a status opening with @", "status m%d @SUM(A1)", 5, L"'@SUM(A1)"},
    {"a name opening with a tab", "put m%d Name \"\tcmd\"", 2, L"'\tcmd"},
    {"a label opening with a line break", "put m%d Label \"\\n=1+1\"", 1, L"'\r\n=1+1"},
};

TEST(DemoCsvExport, NeutralisesFormulasAndKeepsLineBreaks)
{
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring file = std::wstring(folder) + L"tessel-formulas.csv";
    std::string script;
    for (std::size_t at = 0; at < std::size(kFormulaFields); ++at) {
        const std::string name = "m" + std::to_string(at);
        script += "create " + name + " Text Plain bob N-" + std::to_string(at) + " Sheet\n";
        char line[200];
        std::snprintf(line, sizeof line, kFormulaFields[at].value, static_cast<int>(at));
        script += std::string(line) + "\n";
    }
    script += "create lines Text Lines bob L-1 Sheet\n"
              "notes lines \"[bob]\\nfirst line\\nC:\\\\plans\\\\level 1\"\n"
              "status lines Done\n"
              "export " +
              toUtf8(file) + "\n";

    const DemoRun run = runDemo({L"-"}, script);
    const std::string bytes = readBytes(file);
    DeleteFileW(file.c_str());

    ASSERT_EQ(run.exitCode, 0u) << toUtf8(run.output);
    const std::vector<std::vector<std::wstring>> rows = readCsv(bytes);
    ASSERT_EQ(rows.size(), std::size(kFormulaFields) + 2) << bytes;
    // The report orders its rows by creation time, then by label: each is looked for.
    const auto rowWith = [&](std::size_t column, const std::wstring& value) -> const std::vector<std::wstring>* {
        for (const std::vector<std::wstring>& row : rows) {
            if (row.size() == 8 && row[column] == value) {
                return &row;
            }
        }
        return nullptr;
    };
    for (const FormulaField& field : kFormulaFields) {
        EXPECT_NE(rowWith(field.column, field.exported), nullptr) << field.what << "\n" << bytes;
    }
    EXPECT_NE(bytes.find(",\"'=HYPERLINK(\"\"http://x\"\")\","), std::string::npos) << bytes;
    const std::vector<std::wstring>* lines = rowWith(1, L"Lines");
    ASSERT_NE(lines, nullptr) << bytes;
    const std::wstring history = (*lines)[7];
    EXPECT_NE(history.find(L"]\r\nStatus changed to: Done\r\n"), std::wstring::npos) << toUtf8(history);
    EXPECT_NE(history.find(L"first line\r\nC:\\plans\\level 1\r\n----"), std::wstring::npos) << toUtf8(history);
}

} // namespace
} // namespace demotest
