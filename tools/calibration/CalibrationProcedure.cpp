/*
 * Carries a calibration from the last stored record to a new one. load() opens the database and
 * copies the last record into pending_, which then collects the operator's edits; Calibrate()
 * detects the card, seeks its base clock and measures offsets and gain factors into the grid;
 * Accept() joins grid and pending_ into a record, stores it and writes the text file and the
 * report. load() has to come first, because it sets the view, store and grid that the other
 * methods use unchecked. CalState is 0 after loading, 1 after a finished measurement and 2 once it
 * is saved, and unload() goes by it.
 */
#include "CalibrationProcedure.h"

#include "BackupRedirect.h"
#include "CalibrationChannels.h"
#include "CurrentRanges.h"
#include "CalibrationReport.h"
#include "CalibrationTextFile.h"
#include "CardSerialText.h"
#include "ChannelMeasurements.h"
#include "DatabaseError.h"
#include "Destination.h"
#include "KeyValueLine.h"
#include "NumberText.h"
#include "Paths.h"
#include "ProgramEnd.h"
#include "Prompt.h"
#include "ProgramStart.h"
#include "ServiceCardDetection.h"
#include "SystemFile.h"
#include "Text.h"
#include "WholeFile.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <chrono>
#include <cmath>
#include <ctime>
#include <sstream>

namespace harlo {
namespace {

// Volts per converter point when 10 V are spread over 65536 points, about 0.00015259.
// acceptedRecord() uses it for cards outside the DAQmx family.
constexpr double PointVolts = 10.0 / 65536.0;

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }
QString numberText(float value) { return text(formatGeneral(value)); }

PromptAnswer ask(const QString& message, PromptButtons buttons = PromptButtons::Ok)
{
    return Prompt::instance().message(QCoreApplication::applicationName(), message, buttons);
}

// Called with the first channel of a phase, 0, 4 or 8, so the default case stands for 8.
const char* phaseMessage(int channel)
{
    switch (channel) {
    case 0: return "Prepare to Calibrate Phase A";
    case 4: return "Prepare to Calibrate Phase B";
    default: return "Prepare to Calibrate Phase C";
    }
}

std::tm localTime(Clock::TimeOfDay moment)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    // localtime_r fills this local structure instead of the library's shared one.
    std::tm local {};
    localtime_r(&seconds, &local);
    return local;
}

} // namespace

// Gives 0 unless a line has exactly the key "VoltageOption =", equals sign included. Of several
// such lines the last one counts, up to the first whose value is no 16-bit number.
int16_t readVoltageOption(std::string& whyNot)
{
    std::istringstream file(readFileIfThere(Paths::inProgram(Paths::CalibrationDefaultsFile), whyNot));
    int16_t option = 0;
    std::string line;
    while (file && std::getline(file, line)) {
        // getline leaves the carriage return of a CRLF line in place, and it would otherwise stay
        // at the end of the value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::optional<KeyValueLine> setting = splitKeyValueLine(line);
        if (!setting || setting->key != "VoltageOption =")
            continue;
        const std::optional<int16_t> value = toInt16(setting->value);
        if (!value)
            break; // as an error ends the reading, what was read stays
        option = *value;
    }
    return option;
}

CalibrationProcedure::CalibrationProcedure(Services services) : services_(services) {}

CalibrationProcedure::~CalibrationProcedure() = default;

// The index counts from 1, so 1 gives texts[0]; anything outside 1 to 4 gives an empty text.
QString CalibrationProcedure::strLabels(int index)
{
    static constexpr std::array<const char*, 4> texts = {"Kerrow serial number: ", "Pellor system",
                                                         "No Dravik power source", "Lumet included in the Kerrow"};
    if (index < 1 || index > int(texts.size()))
        return {};
    return QString::fromLatin1(texts[index - 1]);
}

QString CalibrationProcedure::serialCaption() const
{
    return oem_ ? strLabels(1) : QStringLiteral("Varrow serial number: ");
}

QString CalibrationProcedure::systemCaption() const { return oem_ ? strLabels(2) : QStringLiteral("HARLO system"); }

QString CalibrationProcedure::impedanceCaption(int option) const
{
    switch (option) {
    case 0: return oem_ ? strLabels(3) : QStringLiteral("No Qx power source");
    case 1: return QStringLiteral("External Lumet exists");
    case 2: return oem_ ? strLabels(4) : QStringLiteral("Lumet included in the Varrow");
    case 3: return QStringLiteral("Power Source with Programmable Impedance");
    default: return {};
    }
}

std::filesystem::path CalibrationProcedure::databaseFile() const
{
    return db::Database::calibrationDatabaseFile(BackupDir);
}

void CalibrationProcedure::load(CalibrationView& view)
{
    view_ = &view;
    oem_ = checkDestination().oem;
    // Read before the database is opened, because databaseFile() derives its path from BackupDir.
    BackupDir = readBackupDir(Paths::ToolsBackupRedirect);
    if (!BackupDir.empty())
        message(QStringLiteral("Backup directory is ") + text(BackupDir));

    std::optional<CalibrationRecord> last;
    try {
        store_ = std::make_unique<CalibrationStore>(databaseFile());
        last = store_->last();
        grid_ = std::make_unique<db::DataControl>();
        grid_->setDatabase(databaseFile(), db::DatabaseKind::Calibration);
        grid_->setRecordSource(QStringLiteral("cal_list"));
        grid_->refresh();
    } catch (const db::DatabaseError& error) {
        message(QStringLiteral("The calibration database %1 cannot be opened: %2")
                    .arg(text(databaseFile().string()), error.cause()));
        ProgramEnd::now(ExitFailed);
    }
    std::string whyNot;
    VoltageOption = readVoltageOption(whyNot);
    if (!whyNot.empty())
        message(QStringLiteral("The defaults file %1 cannot be read: %2. VoltageOption keeps 0.")
                    .arg(text(Paths::inProgram(Paths::CalibrationDefaultsFile).string()), text(whyNot)));
    if (!last) {
        message(QStringLiteral("There should be at least one record in the database.  Something is wrong.  "
                               "Please check the database program."));
        ProgramEnd::now(ExitFailed);
    }

    // previous_ stays as stored and later fills the scales and impedances left at zero, while
    // pending_ takes the edits under the next number: after record 7 it is number 8.
    previous_ = *last;
    pending_ = previous_;
    pending_.number = static_cast<int16_t>(previous_.number + 1);
    pending_.pcCard = 0;
    const CalibrationValues& kept = previous_.values;
    // The order is Varrow serial, source serial, operator; acceptedRecord() reads the three back
    // by the same positions.
    uiTexts_ = {text(kept.varrowSerial).trimmed(), text(kept.sourceSerial).trimmed(), text(kept.calBy).trimmed()};

    // The starting choices go through the same methods as later selections. They come after
    // pending_ is filled, since the impedance and transformer selections read their values from
    // it.
    setThreePhase(false);
    selectImpedanceValues(0);
    selectImpedanceValues(4);
    setNominalFrequency(0);
    selectCt(0);
    setImpedanceSetUp(0);
    CalState = 0;
}

// Four inputs a phase: 4 for one phase, 12 for three. The measuring loops take their extent from
// this count.
void CalibrationProcedure::setThreePhase(bool threePhase) { ChannelCount = threePhase ? 12 : 4; }

void CalibrationProcedure::setNominalFrequency(int option)
{
    static constexpr std::array<int, 3> frequencies = {50, 60, 400};
    // at() throws for an option outside 0 to 2 instead of reading past the table.
    NominalFreq = frequencies.at(option);
}

// An option without a named range has no scale to show, hence the empty text; for the others the
// text is the scale that pending_ holds for ctInput().
QString CalibrationProcedure::selectCt(int option)
{
    CtIndex = static_cast<int16_t>(option);
    return namedRange(option) == 0 ? QString() : numberText(pending_.values.chanScale.at(ctInput()));
}

// The input of the first phase that the external transformer's range is
// on; the scale the operator types is that input's.
std::size_t CalibrationProcedure::ctInput() const { return std::size_t(rangeInput(0, namedRange(CtIndex))); }

void CalibrationProcedure::scaleEdited(const QString& scale)
{
    if (namedRange(CtIndex) == 0)
        return;
    // A text that is no number is not taken, as the record refuses it.
    if (const std::optional<float> value = toSingle(scale.toStdString()))
        pending_.values.chanScale[ctInput()] = *value;
}

// Options 0 to 3 form group 0 and 4 to 7 form group 1, and each group remembers its own selection
// for impedanceEdited(). The two values of an option lie side by side: option 5 belongs to group 1
// and gives impPair[10] and impPair[11].
std::array<QString, 2> CalibrationProcedure::selectImpedanceValues(int option)
{
    impedanceSelected_.at(option < 4 ? 0 : 1) = option;
    const auto& pairs = pending_.values.impPair;
    return {numberText(pairs.at(2 * option)), numberText(pairs.at(2 * option + 1))};
}

// Changes the pair last selected in the group, which being 0 or 1 for its first or second value:
// with option 5 selected, 1 changes impPair[11]. Text that is no number leaves the old value.
void CalibrationProcedure::impedanceEdited(int group, int which, const QString& value)
{
    if (const std::optional<float> number = toSingle(value.toStdString()))
        pending_.values.impPair.at(2 * impedanceSelected_.at(group) + which) = *number;
}

void CalibrationProcedure::stopSeek()
{
    // seek_ is null until a first calibration gets as far as the seek; a stop request before that
    // does nothing.
    if (seek_)
        seek_->requestStop();
}

void CalibrationProcedure::clear() { view_->showBaseFrequency(QStringLiteral(" Base frequency after n iterations (Hz)"), {}); }

void CalibrationProcedure::show(int32_t baseFrequency, int iterations)
{
    view_->showBaseFrequency(QStringLiteral("Base Frequency after %1 iterations (Hz)").arg(iterations),
                             QString::number(baseFrequency));
}

void CalibrationProcedure::message(const QString& text) { ask(text); }

// Goes to the data control that load() opens on cal_list, so it must not be called before load().
void CalibrationProcedure::setGrid(int row, int column, const QVariant& value)
{
    grid_->setData(grid_->index(row, column), value);
}

QVariant CalibrationProcedure::grid(int row, int column) const { return grid_->data(grid_->index(row, column)); }

// Polls the service clock in steps of one millisecond. Because of the <= the wait ends only after
// more than the given time has been counted, so waitMs(1) returns at an elapsed 2; a negative time
// counts as 0.
void CalibrationProcedure::waitMs(int milliseconds)
{
    const uint32_t start = services_.clock.tickCount();
    while (Clock::elapsed(start, services_.clock.tickCount()) <= static_cast<uint32_t>(std::max(milliseconds, 0)))
        services_.clock.sleep(1);
}

std::optional<CalibrationProcedure::ServiceBoxes> CalibrationProcedure::readServiceBoxes()
{
    const std::optional<int16_t> pause = toInt16(pauseText.toStdString());
    const std::optional<double> maxVolt = parseNumber(maxVoltText.toStdString());
    const std::optional<double> minutes = parseNumber(seekMinutesText.toStdString());
    // Picks the first box that failed, in the order shown; null means that the three values were
    // read and may be dereferenced below.
    const char* refused = !pause ? "Pause (ms)" : !maxVolt ? "Max volt" : !minutes ? "F seek time (min)" : nullptr;
    if (refused) {
        message(QStringLiteral("The box \"%1\" must hold a number.").arg(QString::fromLatin1(refused)));
        return std::nullopt;
    }
    return ServiceBoxes {*pause, *maxVolt, *minutes};
}

void CalibrationProcedure::Calibrate()
{
    // Yes keeps the finished calibration for Accept() and starts nothing; another answer gives it
    // up and goes on to a new run.
    if (CalState == 1 && acceptEnabled_) {
        if (ask(QStringLiteral("Do you want to save the existing calibration?"), PromptButtons::YesNo)
            == PromptAnswer::Yes)
            return;
        acceptEnabled_ = false;
    }
    // The boxes are read before the card is looked for, so a mistyped number stops the run before
    // anything is measured.
    const std::optional<ServiceBoxes> boxes = readServiceBoxes();
    if (!boxes)
        return;
    // unload() checks running_ to tell whether the window is being closed in the middle of a run.
    // The guard clears it on each way out of this method, early return and exception included.
    running_ = true;
    const auto finished = qScopeGuard([this] { running_ = false; });
    view_->showEquipment();
    try {
        // A run that returns false has already told the operator why, so nothing is added here,
        // and the result is not offered for acceptance.
        if (!runProcedure(*boxes))
            return;
    } catch (const CardReadTimeout&) {
        endProgram();
    }
    acceptEnabled_ = true;
    CalState = 1;
}

// Returns false where the operator can change something and try again, and ends the program where
// the seek gives no usable clock or a channel's prompt is cancelled.
bool CalibrationProcedure::runProcedure(const ServiceBoxes& boxes)
{
    // The detection works on card_, whose code then decides the limits, the clock divisor and the
    // release; the returned serial goes into the record and the report.
    CardSerial = ServiceCardDetection(services_.drivers, card_).CheckADCard();
    const int32_t code = card_.CardCode;
    if ((code == ExacqCard || code == DaqmxCard) && VoltageOption == 0 && ChannelCount == 12) {
        message(code == ExacqCard
                    ? QStringLiteral("This model of Exacq A/D card can not be used for three phase system.")
                    : QStringLiteral("This model of NI M Series A/D card can not be used for three phase system."));
        return false;
    }
    view_->showCardSerial(text(cardSerialText(CardSerial, isExacqFamily(code))));
    // Starts from zeros, so that an input which measureFactors() skips does not keep the factor of
    // an earlier run.
    for (int row = 0; row < GridRows; ++row) {
        setGrid(row, ValueColumn, 0);
        setGrid(row, DcColumn, 0);
        setGrid(row, FactorColumn, QStringLiteral("0"));
    }
    if (code == NiDaqIntervalCard && ChannelCount == 12) {
        message(QStringLiteral("PCMCIA card can not be used for three phase measurement."));
        return false;
    }
    view_->setupChart(boxes.maxVolt);
    message(QStringLiteral("Please set the source to be 230 volt at 50 Hz, then click OK to continue."));

    view_->showTrack(QStringLiteral("Seeking base A/D frequency... (it will take up to 2 minutes) "));
    // The access is made before the seek, which is given a reference to it; the offset and factor
    // measurements then read through the same access.
    access_ = std::make_unique<CardAccess>(services_.drivers, card_, services_.clock);
    seek_ = std::make_unique<BaseClockSeek>(*access_, *this, view_, services_.clock, services_.pump);
    seek_->SeekBaseFrequency(boxes.seekMinutes);
    baseFrequency_ = seek_->result();
    // A seek without a result and a frequency that fits no buffer are treated alike, because
    // measuring needs the divisor and the buffer size that setClockDivisor() puts into card_.
    if (!baseFrequency_ || !setClockDivisor(*baseFrequency_)) {
        message(QStringLiteral("Invalid frequency.  Please check you signal source.  Program will be terminated."));
        endProgram();
    }

    message(QStringLiteral("Please click OK to calibrate DC offset"));
    measureOffsets();
    return measureFactors(boxes);
}

bool CalibrationProcedure::setClockDivisor(int32_t baseFrequency)
{
    static constexpr std::array<int16_t, 8> divisors = {625, 500, 625, 31, 625, 625, 625, 625};
    // The table is indexed by the card code, so a new code needs an entry here; at() throws for a
    // code outside 0 to 7.
    card_.ClockDivisor = divisors.at(static_cast<std::size_t>(card_.CardCode));
    // With the divisor 625 a base clock of 20000480 Hz gives 32000.768, rounded to 32001 points;
    // with 500 it would give 40001 and be refused below.
    std::optional<int32_t> samples = roundToInt32(double(baseFrequency) / card_.ClockDivisor);
    if (samples && card_.CardCode == NiDaqIntervalCard) {
        // This card gets a multiple of 8 points: 32001 / 8 rounds to 4000, which makes 32000. It
        // is done before the limit is checked, so the check sees the final count.
        const std::optional<int32_t> eighths = roundToInt32(double(*samples) / 8.0);
        samples = eighths ? std::optional<int32_t>(*eighths * 8) : std::nullopt;
    }
    // The buffer holds at most 32767 points: more counts as no seek at all.
    if (!samples || *samples <= 0 || *samples > 32767)
        return false;
    card_.SamplesPerBuffer = *samples;
    return true;
}

void CalibrationProcedure::measureOffsets()
{
    view_->showTrack(QStringLiteral("Finding system DC offset..."));
    ChannelMeasurements measurements(*access_, *view_, services_.beeper);
    measurements.EntireBuffer = entireBuffer;
    // The measurement counts channels from 1 while grid rows count from 0, hence channel - 1 for
    // the row.
    for (int channel = 1; channel <= ChannelCount; ++channel) {
        setGrid(channel - 1, DcColumn, measurements.MeasureDcOffset(channel));
        view_->refresh();
        waitMs(1);
    }
}

// Asks for a reference value per channel and computes the gain factor from it. False means that a
// factor could not be had; a cancelled prompt ends the program instead.
bool CalibrationProcedure::measureFactors(const ServiceBoxes& boxes)
{
    view_->showTrack(QStringLiteral("Finding system coefficients..."));
    // With three phases and abcPhase off, one reference value serves the same input of each phase:
    // 4 prompts cover 12 rows. With abcPhase on there are 12 prompts, announced phase by phase.
    const bool onePromptPerPhaseSlot = ChannelCount == 12 && !abcPhase;
    const int prompted = onePromptPerPhaseSlot ? 4 : ChannelCount;
    for (int channel = 0; channel < prompted; ++channel) {
        // An external transformer is on the input of its range alone.
        const int range = inputRange(channel);
        // Measured are inputs without a range, any input while no external transformer is chosen,
        // and otherwise just those on the transformer's range. A skipped input keeps its zero
        // factor.
        if (!(range == 0 || CtIndex == 0 || range == namedRange(CtIndex)))
            continue;
        if (ChannelCount == 12 && !onePromptPerPhaseSlot && channel % 4 == 0)
            message(QString::fromLatin1(phaseMessage(channel)));
        if (!promptChannel(channel)) {
            message(QStringLiteral("Calibration aborted. Program will be terminated."));
            endProgram();
        }
        const int copies = onePromptPerPhaseSlot ? 3 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            // Rows of the same input lie 4 apart, so channel 1 with three copies fills rows 1, 5
            // and 9.
            if (!computeFactor(channel + 4 * copy))
                return false;
            // Lets waiting window events through between measurements; a close among them ends the
            // program in unload().
            services_.pump.pump();
            waitMs(boxes.pauseMs);
        }
    }
    return true;
}

bool CalibrationProcedure::promptChannel(int channel)
{
    const std::optional<float> value = view_->askReferenceValue(channel);
    // An empty value means that the operator cancelled, which the caller treats as an abort.
    if (!value)
        return false;
    fill_value(channel, *value);
    return true;
}

void CalibrationProcedure::fill_value(int row, float value)
{
    setGrid(row, ValueColumn, value);
    // The condition has to stay the same as in measureFactors(), which computes the two further
    // rows from the values copied here.
    if (ChannelCount == 12 && !abcPhase) {
        setGrid(row + 4, ValueColumn, value);
        setGrid(row + 8, ValueColumn, value);
    }
}

// Divides the reference value by what the channel reads, scale times measured RMS. A reference of
// 230 with a scale of 100 and an RMS of 2.3 gives the factor "1.00000".
bool CalibrationProcedure::computeFactor(int row)
{
    const float target = grid(row, ValueColumn).toFloat();
    ChannelMeasurements measurements(*access_, *view_, services_.beeper);
    measurements.EntireBuffer = entireBuffer;
    const double rms = measurements.MeasureRms(row + 1);
    const float scale = pending_.values.chanScale[row];
    // These cases would divide by zero or carry a meaningless reading into the factor, so they are
    // turned away before the division.
    if (scale == 0.0f || rms == 0.0 || !std::isfinite(rms)) {
        message(QStringLiteral("Channel %1 cannot be calibrated: its scale or its measured signal is zero.").arg(row));
        return false;
    }
    const double factor = target / (scale * rms);
    // Five decimals are kept, so a tiny positive factor such as 0.000004 becomes "0.00000" and is
    // refused below although it is above 0 itself.
    const std::string factorText = formatNumber(factor, "0.00000");
    // Accept takes the factor as the grid shows it: that must be a gain.
    const std::optional<double> shown = parseNumber(factorText);
    if (!std::isfinite(factor) || !shown || !(*shown > 0.0)) {
        QString channel = text(calibrationChannelName(row));
        channel[0] = channel[0].toUpper();
        message(QStringLiteral("%1 cannot be calibrated: its gain factor comes out as %2 (the reading %3 over the "
                               "scale %4 times the measured %5), and a gain must be above 0.")
                    .arg(channel, text(std::isfinite(factor) ? factorText : formatGeneral(factor)),
                         numberText(target), numberText(scale), text(formatGeneral(rms))));
        return false;
    }
    setGrid(row, FactorColumn, text(factorText));
    return true;
}

// Builds the record without changing pending_, so that a calibration refused or not stored leaves
// the operator's edits as they were.
CalibrationRecord CalibrationProcedure::acceptedRecord(const std::tm& local) const
{
    CalibrationRecord record = pending_;
    record.number = static_cast<int16_t>(previous_.number + 1);
    record.pcCard = CardSerial;
    // tm counts years from 1900 and months from 0, hence the two additions.
    record.date = QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    record.time = QTime(local.tm_hour, local.tm_min, local.tm_sec);
    CalibrationValues& v = record.values;
    const CalibrationValues& kept = previous_.values;
    for (int slot = 0; slot < 16; ++slot) {
        // A zero scale or impedance counts as not entered and takes the value of the previous
        // record.
        if (v.chanScale[slot] == 0.0f)
            v.chanScale[slot] = kept.chanScale[slot];
        if (v.impPair[slot] == 0.0f)
            v.impPair[slot] = kept.impPair[slot];
    }
    const double perPoint = isDaqmxFamily(card_.CardCode) ? card_.DaqmxVoltsPerPoint : PointVolts;
    for (int slot = 0; slot < GridRows; ++slot) {
        // An offset that does not fit 16 bits becomes 0, as does a factor text below that is no
        // number.
        v.chanOffset[slot] = roundToInt16(grid(slot, DcColumn).toDouble()).value_or(0);
        const double factor = parseNumber(grid(slot, FactorColumn).toString().toStdString()).value_or(0.0);
        // The stored coefficient joins gain and point size: a factor of 1.00000 at 10 V over 65536
        // points gives about 0.00015259 volts a point.
        v.chanCoef[slot] = static_cast<float>(factor * perPoint);
    }
    v.baseFreq = baseFrequency_.value_or(0);
    v.systemCode = static_cast<int16_t>(impedanceSetUp_);
    v.externalCT = CtIndex;
    v.varrowSerial = uiTexts_[0].trimmed().toStdString();
    v.sourceSerial = uiTexts_[1].trimmed().toStdString();
    v.calBy = uiTexts_[2].trimmed().toStdString();
    return record;
}

// The order is check, database, text file, report. A failure stops the steps after it, and
// CalState becomes 2 only when they have been gone through, so until then unload() still asks
// about an unsaved calibration.
void CalibrationProcedure::Accept()
{
    view_->showTrack(QStringLiteral("Save data and printing log..."));
    // One reading of the clock for the record and the file alike.
    const std::tm local = localTime(services_.clock.now());
    const CalibrationRecord record = acceptedRecord(local);
    // The importers refuse such a calibration: it is neither stored nor
    // written.
    if (const std::optional<GainFault> fault = gainFault(record.values)) {
        message(QStringLiteral("The calibration cannot be accepted: ") + text(fault->reason) + QLatin1Char('.'));
        return;
    }
    try {
        store_->store(record);
    } catch (const db::DatabaseError& error) {
        message(QStringLiteral("The calibration could not be stored: ") + error.text());
        return;
    }
    // Taken over only after the store succeeded, and before writeReport(), which reads the
    // transformer's scale from pending_.
    pending_ = record;

    FileDate = calibrationDateText(local);
    FileTime = calibrationTimeText(local);
    CalibrationTextFile file;
    file.cardSerial = cardSerialText(CardSerial, isExacqFamily(card_.CardCode));
    file.date = FileDate;
    file.time = FileTime;
    file.values = record.values;
    const std::filesystem::path textFile = Paths::inSystem(Paths::CalibrationOutputFile);
    try {
        // Written before the report, because writeReport() ends by offering copies of this text
        // file too.
        writeCalibrationTextFile(textFile, file);
        writeReport(record);
    } catch (const std::exception& error) {
        message(QString::fromLocal8Bit(error.what()));
        return;
    }
    CalState = 2;
    view_->showTrack(QStringLiteral("Calibration data saved."));
}

// Gathers the record, the grid's texts and the equipment list into one input, writes the resulting
// text and then offers the copies. A report that cannot be written throws, and Accept() shows the
// reason.
void CalibrationProcedure::writeReport(const CalibrationRecord& record)
{
    CalibrationReportInput input;
    input.record = record;
    input.fileDate = FileDate;
    input.fileTime = FileTime;
    input.cardCode = card_.CardCode;
    input.cardSerial = CardSerial;
    input.serialCaption = serialCaption();
    input.systemCaption = systemCaption();
    input.impedanceCaption = impedanceCaption(record.values.systemCode);
    input.internalCt = CtIndex == 0;
    input.scaleText = CtIndex == 0 ? QString() : numberText(pending_.values.chanScale[ctInput()]);
    for (int row = 0; row < GridRows; ++row) {
        input.values[row] = numberText(grid(row, ValueColumn).toFloat());
        input.factors[row] = grid(row, FactorColumn).toString();
    }
    input.equipment = store_->equipment();
    const std::string report = calibrationReport(input);
    const std::filesystem::path reportFile = Paths::inProgram(Paths::DatabaseFolder) / Paths::CalibrationReport;
    FilePtr out = openSystemFileForWrite(reportFile, CreateMode::Replace);
    // A short write counts as a failure just as a file that could not be opened.
    if (!out || std::fwrite(report.data(), 1, report.size(), out.get()) != report.size())
        throw std::runtime_error("The report " + reportFile.string() + " cannot be written.");
    // Closes the file, so that its buffered text is on disk before the copies and the printer read
    // it.
    out.reset();
    CalibrationCopies(services_.printer, BackupDir)
        .offer(reportFile, Paths::inSystem(Paths::CalibrationOutputFile), record.values.varrowSerial);
}

void CalibrationProcedure::unload()
{
    if (CalState == 1) {
        const PromptAnswer answer = ask(QStringLiteral("Your new calibration has not saved.  Do you want to continue?"),
                                        PromptButtons::YesNo);
        if (answer == PromptAnswer::No && store_)
            store_->store(pending_);
    }
    releaseCard();
    // The seek and the measurements let the window's events in, a close
    // among them: the program ends there, and the calibration under way
    // goes no further on the card let go.
    if (running_)
        ProgramEnd::now(ExitNormal);
}

// Lets go of the card by the way its family needs and then forgets its code, so that a second
// call, such as one from unload() after endProgram(), finds nothing to release.
void CalibrationProcedure::releaseCard()
{
    switch (card_.CardCode) {
    case DataqCard: services_.drivers.dataq->di_close(); break;
    case ExacqCard:
    case ExacqThreePhaseCard:
    case DaqmxCard:
    case DaqmxFastCard:
        // The Exacq board is let go; an NI-DAQmx task still open is cleared,
        // its status checked (each measurement clears its own).
        if (access_)
            access_->release();
        break;
    default: break;
    }
    card_.CardCode = NoCard;
}

// The card is let go first, since ProgramEnd::now() is the last thing done here; the exit code
// marks a failed run.
void CalibrationProcedure::endProgram()
{
    releaseCard();
    ProgramEnd::now(ExitFailed);
}

} // namespace harlo
