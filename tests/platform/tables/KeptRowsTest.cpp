#include "KeptRows.h"

#include <gtest/gtest.h>

using namespace db;

// Kept values come back as they were stored, whatever their kind, also when rows are bound in
// another order than they were kept and more were kept in between.
TEST(KeptRows, BindBackEveryKindOfValueAsStored)
{
    Connection connection;
    Statement read(connection,
                   QStringLiteral("SELECT 'skipped', 42, 2.5, 'Åse & Co', x'', NULL, x'00ff' "
                                  "UNION ALL SELECT 'skipped', -1, 0.0, '', x'01', 'x', NULL"));
    KeptRows kept(6);
    QList<int> numbers;
    while (read.step())
        numbers << kept.keep(read, 1);
    // a long text kept after them lands in a block of its own
    Statement longText(connection, QStringLiteral("SELECT hex(zeroblob(50000)) || 'end'"));
    ASSERT_TRUE(longText.step());
    KeptRows big(1);
    big.keep(longText, 0);
    ASSERT_EQ(numbers, (QList<int> { 0, 1 }));

    Statement check(connection,
                    QStringLiteral("SELECT typeof(?1), ?1, typeof(?2), ?2, ?3, typeof(?4), "
                                   "length(?4), typeof(?5), hex(?6), typeof(?6)"));
    check.bind(1, QVariant()); // so that the binding below is seen to replace it
    kept.bind(check, 1, 1);
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.text(0), QStringLiteral("integer"));
    EXPECT_EQ(check.integer(1), -1);
    EXPECT_EQ(check.text(2), QStringLiteral("real"));
    EXPECT_EQ(check.text(4), QString());
    EXPECT_EQ(check.text(5), QStringLiteral("blob"));
    EXPECT_EQ(check.integer(6), 1);
    EXPECT_EQ(check.text(7), QStringLiteral("text"));
    EXPECT_EQ(check.text(9), QStringLiteral("null"));
    check.reset();

    kept.bind(check, 0, 1);
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.integer(1), 42);
    EXPECT_DOUBLE_EQ(check.real(3), 2.5);
    EXPECT_EQ(check.text(4), QStringLiteral("Åse & Co"));
    EXPECT_EQ(check.text(5), QStringLiteral("blob")); // an empty blob stays a blob, not a null
    EXPECT_EQ(check.integer(6), 0);
    EXPECT_EQ(check.text(7), QStringLiteral("null"));
    EXPECT_EQ(check.text(8), QStringLiteral("00FF"));
    check.reset();

    Statement length(connection, QStringLiteral("SELECT length(?1), typeof(?1)"));
    big.bind(length, 0, 1);
    ASSERT_TRUE(length.step());
    EXPECT_EQ(length.integer(0), 100003);
}
