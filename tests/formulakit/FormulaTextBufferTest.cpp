#include "src/formulakit/FormulaTextBuffer.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ScriptTextTest, RemoveAllLeavesOneEmptyLine) {
    CScriptText text;
    text._RemoveAll();
    EXPECT_EQ(text._GetSize(), 1);
    EXPECT_EQ(text._GetLine(0), CString(""));
    EXPECT_EQ(text.m_nMaxLineLen, 0);
    EXPECT_TRUE(text._GetLineColors(0).empty());
}

TEST(ScriptTextTest, LinesAndLongestLength) {
    CScriptText text;
    text._InsertLine("MA5:MA(C,5);", 0, 1);
    EXPECT_EQ(text.m_nMaxLineLen, 12);
    text._InsertLine("均线:MA(CLOSE,10);", 1, 0);  // without update the old length stays
    EXPECT_EQ(text.m_nMaxLineLen, 12);
    EXPECT_EQ(text.FindMaxLineLen(), 18);
    text._InsertLine("A", 0, 1);
    ASSERT_EQ(text._GetSize(), 3);
    EXPECT_EQ(text._GetLine(0), CString("A"));
    EXPECT_EQ(text._GetLine(2), CString("均线:MA(CLOSE,10);"));
    text._SetLine("B", 2);
    EXPECT_EQ(text.m_nMaxLineLen, 12);
    text._RemoveLine(1);
    EXPECT_EQ(text._GetSize(), 2);
    EXPECT_EQ(text.m_nMaxLineLen, 1);

    CScriptText copy;
    copy = text;
    EXPECT_EQ(copy._GetSize(), 2);
    EXPECT_EQ(copy._GetLine(1), CString("B"));
}

TEST(ScriptTextTest, BadIndexesThrowAndChangeNothing) {
    CScriptText text;
    text._InsertLine("A", 0, 1);
    EXPECT_THROW(text._SetLine("X", 1), std::invalid_argument);
    EXPECT_THROW(text._SetLine("X", -1), std::invalid_argument);
    EXPECT_THROW(text._RemoveLine(1), std::invalid_argument);
    EXPECT_THROW(text._GetLine(5), std::invalid_argument);
    EXPECT_THROW(text._InsertLine("X", 2, 1), std::invalid_argument);
    EXPECT_THROW(text._GetLineColors(1), std::out_of_range);
    EXPECT_EQ(text._GetSize(), 1);
    EXPECT_EQ(text._GetLine(0), CString("A"));
}

TEST(LexicalSinkTest, AddEraseAndWidePositions) {
    CMyLexicalAnaly sink;
    IMyLexicalAnalysis& face = sink;
    face.AddToken(22, 0, 1);
    face.AddToken(15, 1, 2);
    face.AddToken(5, 70000, 3);  // positions beyond 16 bits are kept whole
    ASSERT_EQ(face.GetTokenCount(), 3);
    EXPECT_EQ(sink.TokenAt(2).nStart, 70000);
    EXPECT_EQ(face.GetToken(1)->nType, 15);

    EXPECT_EQ(face.EraseToken(3), 1);
    EXPECT_EQ(face.EraseToken(-1), 1);
    EXPECT_EQ(face.GetTokenCount(), 3);
    EXPECT_EQ(face.EraseToken(0), 1);
    ASSERT_EQ(face.GetTokenCount(), 2);
    EXPECT_EQ(sink.TokenAt(0).nType, 15);
    EXPECT_EQ(sink.TokenAt(1).nType, 5);
    face.Reserved();
}

}  // namespace
