/*
 * Checks that ui::displayLineBreaks turns every CR-LF or LF-CR pair into one line break, and turns
 * each lone CR or LF into one as well.
 */
#include "ModalRunner.h"

#include <gtest/gtest.h>

TEST(ModalRunner, ALineFeedAndCarriageReturnPairIsOneLineBreak)
{
    // Pairs are taken left to right, so "\n\r\n\r" is read as two pairs and gives two breaks,
    // where pairing the middle "\r\n" would have given three.
    const struct
    {
        const char *text;
        const char *shown;
    } cases[] = {
        { "Backup finished.\n\rRemove the diskette.", "Backup finished.\nRemove the diskette." },
        { "one\n\rtwo\n\rthree\n\r", "one\ntwo\nthree\n" },
        { "one\r\ntwo", "one\ntwo" },
        { "one\rtwo", "one\ntwo" },
        { "one\ntwo", "one\ntwo" },
        { "one\r\rtwo", "one\n\ntwo" }, // two breaks: an empty line between
        { "one\n\r\n\rtwo", "one\n\ntwo" },
        { "no break", "no break" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(ui::displayLineBreaks(QString::fromLatin1(c.text)), QString::fromLatin1(c.shown))
            << c.text;
}
