/*
 * Checks that dates and times are shown in one fixed form, 2026-01-05 and 09:05:07, whatever the
 * default locale is. The fixture lets a test change that locale, which is shared by the whole
 * process, and puts it back afterwards.
 */
#include "DateTimeText.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <QVariant>
#include <gtest/gtest.h>

namespace harlo {
namespace {

// Restores the default locale that a test changed.
class LocaleFixture : public ::testing::Test {
protected:
    ~LocaleFixture() override { QLocale::setDefault(saved_); }

private:
    // A default-constructed QLocale takes on the default in force at that moment, so this holds
    // the one from before the test body runs.
    const QLocale saved_;
};

using DateTimeText = LocaleFixture;

TEST_F(DateTimeText, DatesAreYearMonthDayWithLeadingZeros)
{
    struct Case {
        QDate date;
        const char* shown;
    } cases[] = {
        {QDate(2026, 12, 14), "2026-12-14"},
        {QDate(2026, 1, 5), "2026-01-05"},
        {QDate(1999, 10, 31), "1999-10-31"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dateText(c.date), c.shown);
}

TEST_F(DateTimeText, TimesAreOnThe24HourClockWithSeconds)
{
    struct Case {
        QTime time;
        const char* shown;
    } cases[] = {
        {QTime(23, 4, 5), "23:04:05"}, {QTime(9, 5, 7), "09:05:07"},  {QTime(0, 0, 0), "00:00:00"},
        {QTime(12, 0, 0), "12:00:00"}, {QTime(13, 0, 59), "13:00:59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(timeText(c.time), c.shown);
}

// A machine set to US English shows the same texts: no month-first dates, no
// AM or PM.
TEST_F(DateTimeText, TheMachinesLanguageChangesNothing)
{
    // Affects locales constructed from here on without a name, which is how a formatter would pick
    // up the machine's settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(dateText(QDate(2026, 12, 14)), "2026-12-14");
    EXPECT_EQ(timeText(QTime(23, 4, 5)), "23:04:05");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(dateText(QDate(2026, 12, 14)), "2026-12-14");
}

TEST_F(DateTimeText, OnlyDateAndTimeValuesHaveAShownForm)
{
    EXPECT_EQ(dateOrTimeText(QVariant(QDate(2026, 12, 14))), QStringLiteral("2026-12-14"));
    EXPECT_EQ(dateOrTimeText(QVariant(QTime(13, 5, 7))), QStringLiteral("13:05:07"));
    EXPECT_EQ(dateOrTimeText(QVariant(42)), std::nullopt);
    // Text that merely looks like a date is not parsed: the type held by the variant decides, and
    // anything but a date or time gives nullopt.
    EXPECT_EQ(dateOrTimeText(QVariant(QStringLiteral("12/14/2026"))), std::nullopt);
    EXPECT_EQ(dateOrTimeText(QVariant()), std::nullopt);
}

} // namespace
} // namespace harlo
