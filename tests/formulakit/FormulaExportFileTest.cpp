// The exported-formula file: round trips through the enciphered container and as a plain body,
// the source-field widths, and files that are refused whole.
#include "src/formulakit/FormulaExportFile.h"
#include "src/formulakit/Indicator.h"
#include "src/formulakit/ParodyFile.h"

#include "platform/core/File.h"

#include "tests/formulakit/FormulaTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

CIndicator* ExportSample(int sourceBytes) {
    CIndicator* ind = formulatest::NewIndicator("EXP1", {{"A", "C"}, {"B", "MA(C,N)"}}, 1);
    ind->m_strDesc = "导出";
    ind->m_SubType = 23;
    ind->m_SysIndex = 1;
    ind->m_nPlace = 1;
    ind->m_bPassword = 1;
    ind->m_strPassword = "pw";
    ind->m_strUsage = "用法";
    ind->m_strAxeText = "20;80";
    for (short v : {20, 80}) {
        CAxeValue* axe = new CAxeValue;
        axe->m_nValue = v;
        ind->m_arAxe.Add(axe);
    }
    ind->m_arParam.Add(formulatest::NewParam("N", 5));
    std::string source = "A:C;";
    source.resize(static_cast<size_t>(sourceBytes), 'x');
    ind->m_strSource = source.c_str();
    return ind;
}

// Everything of a record that the file keeps, as one text.
std::string RecordText(const CIndicator& ind) {
    std::string out = std::string(ind.m_strName.GetString()) + "|" + ind.m_strDesc.GetString() + "|" +
                      std::to_string(ind.m_MainType) + "/" + std::to_string(ind.m_SubType) + "/" +
                      std::to_string(ind.m_SysIndex) + "/" + std::to_string(ind.m_nPlace) + "|" +
                      std::to_string(ind.m_bPassword) + ind.m_strPassword.GetString() + "|" +
                      ind.m_strUsage.GetString() + "|" + ind.m_strAxeText.GetString() + "|" +
                      std::to_string(ind.m_strSource.GetLength());
    for (INT_PTR i = 0; i < ind.m_arExp.GetSize(); ++i)
        out += "|" + std::string(ind.m_arExp[i]->m_strName.GetString()) + ":" +
               ind.m_arExp[i]->m_strExp.GetString();
    for (INT_PTR i = 0; i < ind.m_arParam.GetSize(); ++i)
        out += "|" + std::string(ind.m_arParam[i]->m_strName.GetString()) + "=" +
               std::to_string(ind.m_arParam[i]->m_nDefault);
    for (INT_PTR i = 0; i < ind.m_arAxe.GetSize(); ++i) out += "|" + std::to_string(ind.m_arAxe[i]->m_nValue);
    return out;
}

class FormulaExportFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        formulatest::WriteConfigKeys();
        folder = testsupport::ProgramFolder() / "exports";
        std::filesystem::create_directories(folder);
    }
    std::string WindowsPath(const char* name) const { return (folder / name).string(); }
    std::string Bytes(const char* name) const { return testsupport::ReadBytes(folder / name); }
    void Write(const char* name, const std::string& bytes) const {
        testsupport::WriteBytes(folder / name, bytes);
    }

    // A body: layout word, count, signature, then the given records (narrow).
    static std::string Body(int16_t count, const char* signature,
                            const std::vector<const CIndicator*>& records, uint16_t layout = 1) {
        cParodyFile stream;
        stream.Write(&layout, sizeof layout);
        stream.Write(&count, sizeof count);
        char sig[8] = {};
        std::memcpy(sig, signature, std::min<size_t>(std::strlen(signature), 8));
        stream.Write(sig, sizeof sig);
        for (const CIndicator* ind : records) ind->Save(&stream, layout == 2 ? 1 : 0);
        return stream.m_strBuf;
    }
    static std::string Enciphered(const std::string& body) {
        cParodyFile stream;
        stream.Write(body.data(), static_cast<UINT>(body.size()));
        EXPECT_TRUE(stream.Encrypt());
        return stream.m_strBuf;
    }

    std::filesystem::path folder;
};

TEST_F(FormulaExportFileTest, ExportedFormulasComeBackWhole) {
    // Sources up to 2047 bytes fit the 2048-byte field; a longer one is written wide.
    for (const int bytes : {0, 4, 2047, 2048, 9000}) {
        SCOPED_TRACE(bytes);
        std::unique_ptr<CIndicator> ind(ExportSample(bytes));
        ASSERT_EQ(formulakit::ExportFormulaFile(*ind, WindowsPath("one.dat").c_str()),
                  formulakit::ExportResult::Written);
        const std::string file = Bytes("one.dat");
        ASSERT_GE(file.size(), 8u);
        EXPECT_EQ(file.substr(0, 4), std::string("qvm\0", 4));
        uint32_t length = 0;
        std::memcpy(&length, file.data() + 4, 4);
        EXPECT_EQ(length, file.size() - 8);
        // The body holds the header and one record of the width the source needs.
        cParodyFile check;
        CFile opened;
        ASSERT_TRUE(opened.Open(WindowsPath("one.dat").c_str(), CFile::modeRead));
        check.Attach(&opened);
        uint16_t layout = 0;
        int16_t count = 0;
        check.Read(&layout, 2);
        check.Read(&count, 2);
        EXPECT_EQ(layout, bytes > 2047 ? 2 : 1);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(check.m_strBuf.size(),
                  12u + (bytes > 2047 ? formulakit::kRecordBaseLong : formulakit::kRecordBaseShort) +
                      2 * 552 + 58 + 2 * 2);
        opened.Close();

        formulakit::ImportedFormulas back = formulakit::ReadFormulaFile(WindowsPath("one.dat").c_str());
        ASSERT_EQ(back.status, formulakit::ImportStatus::Read);
        ASSERT_EQ(back.records.size(), 1u);
        EXPECT_EQ(RecordText(*back.records[0]), RecordText(*ind));
        EXPECT_EQ(back.records[0]->m_IsEditable, 1);
    }
}

TEST_F(FormulaExportFileTest, HeaderRulesDecideWhatIsRead) {
    std::unique_ptr<CIndicator> first(ExportSample(10));
    std::unique_ptr<CIndicator> second(ExportSample(10));
    second->m_strName = "EXP2";
    const std::string one = Body(1, "myok", {first.get()});
    const std::string wideOne = Body(1, "myok", {first.get()}, 2);
    struct Case {
        const char* what;
        std::string file;
        formulakit::ImportStatus status;
        std::vector<std::string> names;
    };
    std::string cutShort = Enciphered(one.substr(0, one.size() - 1));
    std::string hugeLength = Enciphered(one);
    const uint32_t huge = 0x7FFFFFF0;
    std::memcpy(hugeLength.data() + 4, &huge, 4);
    std::string negativeLength = Enciphered(one);
    const int32_t negative = -12;
    std::memcpy(negativeLength.data() + 4, &negative, 4);
    std::string flipped = Enciphered(one);
    flipped[20] = static_cast<char>(flipped[20] ^ 0x5A);
    const Case cases[] = {
        {"enciphered, one record", Enciphered(one), formulakit::ImportStatus::Read, {"EXP1"}},
        {"plain body", one, formulakit::ImportStatus::Read, {"EXP1"}},
        {"wide layout", Enciphered(wideOne), formulakit::ImportStatus::Read, {"EXP1"}},
        {"count 0", Enciphered(Body(0, "myok", {})), formulakit::ImportStatus::Read, {}},
        {"negative count", Body(-3, "myok", {}), formulakit::ImportStatus::Read, {}},
        {"two records",
         Enciphered(Body(2, "myok", {first.get(), second.get()})),
         formulakit::ImportStatus::Invalid,
         {}},
        {"bad signature", Enciphered(Body(1, "mynk", {first.get()})), formulakit::ImportStatus::Invalid, {}},
        {"record cut short", cutShort, formulakit::ImportStatus::Invalid, {}},
        {"plain body cut short", one.substr(0, 500), formulakit::ImportStatus::Invalid, {}},
        {"header only half there", one.substr(0, 7), formulakit::ImportStatus::Invalid, {}},
        {"empty file", "", formulakit::ImportStatus::Invalid, {}},
        {"length beyond the file", hugeLength, formulakit::ImportStatus::Invalid, {}},
        {"negative length", negativeLength, formulakit::ImportStatus::Invalid, {}},
        {"damaged cipher text", flipped, formulakit::ImportStatus::Invalid, {}},
    };
    for (const Case& c : cases) {
        Write("case.dat", c.file);
        formulakit::ImportedFormulas got = formulakit::ReadFormulaFile(WindowsPath("case.dat").c_str());
        EXPECT_EQ(got.status, c.status) << c.what;
        std::vector<std::string> names;
        for (const auto& r : got.records) names.push_back(r->m_strName.GetString());
        EXPECT_EQ(names, c.names) << c.what;
        if (!got.records.empty()) {
            EXPECT_EQ(RecordText(*got.records[0]), RecordText(*first)) << c.what;
        }
    }
    EXPECT_EQ(formulakit::ReadFormulaFile(WindowsPath("missing.dat").c_str()).status,
              formulakit::ImportStatus::OpenFailed);
}

TEST_F(FormulaExportFileTest, ExportFailuresAreReported) {
    std::unique_ptr<CIndicator> ind(ExportSample(10));
    EXPECT_EQ(formulakit::ExportFormulaFile(*ind, WindowsPath("nofolder/x.dat").c_str()),
              formulakit::ExportResult::WriteFailed);
    std::filesystem::remove(testsupport::ProgramFolder() / "config_keys.ini");
    EXPECT_EQ(formulakit::ExportFormulaFile(*ind, WindowsPath("nokey.dat").c_str()),
              formulakit::ExportResult::NoKey);
    EXPECT_FALSE(std::filesystem::exists(folder / "nokey.dat"));
    formulatest::WriteConfigKeys();
}

}  // namespace
