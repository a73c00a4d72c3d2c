/*
 * Guards and runs the base-clock seek and passes its result on. seek first checks the card and the
 * chosen family, then starts a BaseClockSeek that reports back through clear and show, which keep
 * the value in found_. From there the value goes one of two ways: updateDatabase stores it in the
 * normal mode, while in the Cal mode load creates the result file and unload writes the value into
 * it.
 */
#include "FrequencyTuning.h"

#include "CalibrationFields.h"
#include "Database.h"
#include "DatabaseError.h"
#include "Paths.h"
#include "Prompt.h"
#include "Recordset.h"
#include "ServedCards.h"
#include "SystemFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cstdlib>
#include <filesystem>

namespace harlo {
namespace {

namespace cf = db::calibration_field;

constexpr double AllowedDeviation = 0.01;

const ServedCards Served {"harlol_tune", "the DATAQ and NI-DAQ cards (cardtype.txt NI) and the Exacq cards (EXACQ)",
                          {"NI", "EXACQ"}};

const std::string NothingSought = "Nothing is sought.";

std::filesystem::path resultFile() { return Paths::inSystem(Paths::TunedFrequencyFile); }

std::string quoted(const char* text) { return std::string("\"") + text + "\""; }

// A family chosen in the window that is not the card of cardtype.txt would
// start a card that is not there, or one the programs do not use.
std::optional<std::string> familyRefusal(int32_t family, const CardChoice& choice)
{
    using Option = FrequencyTuning::FamilyOption;
    // Families count from 1 and the table from 0; at throws for a family outside 1 to 5.
    const Option& chosen = FrequencyTuning::FamilyOptions.at(std::size_t(family - 1));
    if (chosen.cardWord == choice.word)
        return std::nullopt;
    std::string options;
    for (const Option& option : FrequencyTuning::FamilyOptions) {
        // With the card word NI and family 4 chosen, the message offers the 16 MHz Dataq and the
        // 20 MHz NI options; the DAQCard700 has the same word but is passed over because it is not
        // offered.
        if (option.offered && option.cardWord == choice.word)
            options += (options.empty() ? "" : " or ") + quoted(option.caption);
    }
    return "The card family chosen, " + quoted(chosen.caption) + ", is not the card of this system, "
         + choice.card() + ": " + choice.how() + ".  Choose " + options + " for it.  " + NothingSought;
}

} // namespace

bool FrequencyTuning::isCalMode(const QString& words) { return words == QLatin1String("Cal"); }

QString FrequencyTuning::wordsNotTaken(const QString& words)
{
    if (words.isEmpty() || isCalMode(words))
        return {};
    return QStringLiteral("\"%1\" is not taken: only the one word \"Cal\", written so, starts the Cal mode; "
                          "the normal mode starts.")
        .arg(words);
}

std::optional<std::string> FrequencyTuning::refusal(int32_t baseFrequency, int32_t family)
{
    const int32_t nominal = seekClockOf(family).nominal;
    // For a nominal 16000000 Hz the limit is 160000 Hz either way: 15900000 passes and 15800000 is
    // refused.
    if (std::abs(double(baseFrequency) - nominal) <= nominal * AllowedDeviation)
        return std::nullopt;
    return "The base frequency " + std::to_string(baseFrequency) + " Hz is more than 1 % from the card's nominal "
         + std::to_string(nominal) + " Hz.  The database is not changed.";
}

FrequencyTuning::FrequencyTuning(CardDrivers& drivers, bool calMode, Clock& clock, EventPump& pump)
    : drivers_(drivers), calMode_(calMode), clock_(clock), pump_(pump)
{
}

void FrequencyTuning::message(const std::string& text)
{
    Prompt::instance().message(QCoreApplication::applicationName(), QString::fromStdString(text));
}

void FrequencyTuning::clear()
{
    found_.reset();
    iterations_ = 0;
    if (changed)
        changed();
}

void FrequencyTuning::show(int32_t baseFrequency, int iterations)
{
    found_ = baseFrequency;
    iterations_ = iterations;
    if (changed)
        changed();
}

void FrequencyTuning::seek()
{
    const CardChoice choice = CardChoice::ofThisMachine(*drivers_.nidaq);
    std::optional<std::string> refused = Served.refusal(choice, NothingSought);
    if (!refused)
        refused = familyRefusal(family, choice);
    if (refused) {
        message(*refused);
        return;
    }
    card_ = ServiceCard {};
    card_.CardCode = family;
    card_.BufferSamples = CardAccess::ExacqBlock;
    access_ = std::make_unique<CardAccess>(drivers_, card_, clock_, CardAccessVariant::Tuning);
    seek_ = std::make_unique<BaseClockSeek>(*access_, *this, nullptr, clock_, pump_);
    // Set before the seek starts: if stopSeeking is called before SeekBaseFrequency returns, it
    // must find the flag true to release the card.
    seeking_ = true;
    seek_->SeekBaseFrequency(minutes);
}

void FrequencyTuning::stopSeeking()
{
    if (seek_)
        seek_->requestStop();
    if (seeking_ && access_) {
        access_->release();
        seeking_ = false;
    }
}

bool FrequencyTuning::updateDatabase()
{
    // Also guards the reads of found_ here and in storeFound, which need a value to be there.
    if (!canUpdate())
        return false;
    // The range check comes first, so a refused value never opens the database.
    std::optional<std::string> notStored = refusal(*found_, family);
    if (!notStored)
        notStored = storeFound();
    // Told once the database is let go: the other programs that write it
    // must not wait for the operator to read a message.
    if (notStored)
        message(*notStored);
    return !notStored;
}

std::optional<std::string> FrequencyTuning::storeFound()
{
    try {
        db::Database database(db::Database::testDatabaseFile(), db::DatabaseKind::Test);
        db::Transaction transaction(database);
        db::Recordset calibration(database, db::Source::Calibration);
        if (calibration.recordCount() == 0)
            return "No calibration data in the data base";
        // The clock is read once, so the date and the time belong to the same moment even around
        // midnight.
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now().time_since_epoch()).count());
        // The last calibration record is the one changed; no new record is added.
        calibration.moveLast();
        calibration.edit();
        calibration.setValue(cf::BaseFreq, *found_);
        calibration.setValue(cf::UpdateBy, QStringLiteral("F tuning"));
        calibration.setValue(cf::UpdateDate, now.date());
        calibration.setValue(cf::UpdateTime, now.time());
        calibration.update();
        transaction.commit();
        return std::nullopt;
    } catch (const db::DatabaseError& error) {
        return std::string("The database is not changed: ") + error.what();
    }
}

void FrequencyTuning::load()
{
    // Creates the file empty and lets it go at once, so a file that cannot be created is reported
    // at the start and not after the seek.
    if (calMode_ && !openSystemFileForWrite(resultFile(), CreateMode::Replace))
        message("The result file " + resultFile().string() + " cannot be created.");
}

void FrequencyTuning::unload()
{
    // Comes before the mode test, because a running seek must be stopped in both modes.
    stopSeeking();
    if (!calMode_)
        return;
    // The reader sees the old file or the whole new line, never a part.
    const std::filesystem::path part = resultFile().string() + ".part";
    FilePtr file = openSystemFileForWrite(part, CreateMode::Replace);
    // A found value of 16000123 gives that number and CR LF; without a value the line is empty, CR
    // LF alone.
    const std::string line = (found_ ? std::to_string(*found_) : std::string()) + "\r\n";
    std::error_code error;
    // Buffered text may reach the disk only at fclose, so its result counts too. release hands the
    // file over, so that FilePtr does not close it a second time.
    const bool written = file && std::fputs(line.c_str(), file.get()) >= 0 && std::fclose(file.release()) == 0;
    // The rename is tried only after a whole write, and the comma makes its error code the value
    // tested. If either step fails, the part file is removed.
    if (!written || (std::filesystem::rename(part, resultFile(), error), error)) {
        removeSystemFile(part);
        message("The result file " + resultFile().string() + " cannot be written.");
    }
}

} // namespace harlo
