// Wiping a typed secret: every byte of the text's own buffer is cleared where it lies (short
// texts kept inside the object and long ones on the heap alike), and the text is left empty.
#include "platform/core/WipeString.h"

#include "platform/core/CString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WipeStringTest, TheBytesAreClearedWhereTheyLieAndTheTextIsEmpty) {
    for (const std::string& secret :
         {std::string("pw"), std::string("s3cr3t-passw0rd-longer-than-inline"), std::string("密码123")}) {
        CString text(secret.c_str());
        const int n = text.GetLength();
        const char* bytes = text.GetBuffer(n);
        text.ReleaseBuffer(n);
        platform::WipeString(text);
        EXPECT_TRUE(text.IsEmpty()) << secret;
        // The buffer the secret was in still belongs to the text: read it back.
        for (int i = 0; i < n; ++i) EXPECT_EQ(bytes[i], '\0') << secret << " byte " << i;
    }
    CString empty;
    platform::WipeString(empty);
    EXPECT_TRUE(empty.IsEmpty());
}

}  // namespace
