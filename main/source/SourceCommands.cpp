/*
 * Asks the source for its errors, limits and waveform catalog and stores the answers in the
 * SourceState shared with the caller. Each exchange goes through query or command, and
 * SourceNumbers turns the replies into numbers. The model index decides which limit routine runs.
 * A reply that cannot be taken in raises ReplyError, which the general limit routine and the
 * catalog routine catch themselves and turn into a failure message; what was stored before the
 * failure stays.
 */
#include "SourceCommands.h"

#include "NumberText.h"
#include "Prompt.h"
#include "SourceIdentification.h"
#include "SourceNumbers.h"

#include <cmath>

namespace harlo {
namespace {

using SourceNumbers::leading;
using SourceNumbers::leadingIfAny;
using SourceNumbers::word;

// A source that keeps reporting errors would hold the program in the loop
// for ever; no real error queue is this long.
constexpr int MostErrorReads = 64;

const QString doneLimits = QStringLiteral("Query of AC source limits done...");
const QString failedLimits = QStringLiteral("Query of AC source limits failed...");

} // namespace

QString SourceCommands::query(const QString& text, int32_t wait)
{
    link_.SendSourceCommand(text, wait);
    return link_.ReadSourceReply();
}

void SourceCommands::command(const QString& text) { link_.SendSourceCommand(text, link_.RS232Delay); }

// Turns a number that roundToInt16 cannot deliver into a ReplyError, so callers have to run inside
// a try block. 40000, for example, is beyond the 32767 a field can hold.
int16_t SourceCommands::toInt16(double value)
{
    const std::optional<int16_t> whole = roundToInt16(value);
    if (!whole)
        throw ReplyError("Overflow");
    return *whole;
}

void SourceCommands::criticalBox(const QString& description)
{
    Prompt::instance().message(QString(), description, PromptButtons::Ok, PromptIcon::Critical);
}

// Each syst:err? takes the oldest entry off the source's queue, so the loop empties the queue and
// ends with the newest error. The replies -113 and then "No error" return the text of the -113
// entry. An aborted link or a source not found gives an empty result without any exchange.
QString SourceCommands::QuerySourceErrors()
{
    if (link_.SourceAborted || !state_.SourceFound)
        return {};
    QString result;
    for (int read = 0; read < MostErrorReads; ++read) {
        const QString reply = query(QStringLiteral("syst:err?"));
        if (reply.contains(QLatin1String("No error")))
            return result;
        // Standard SCPI errors have negative numbers, so the minus sign tells an error from an
        // empty or foreign reply.
        if (!reply.contains(QLatin1Char('-')))
            return QStringLiteral("Time out");
        result = reply;
    }
    return result;
}

// Empties the queue as QuerySourceErrors does, but reports the outcome apart from the text.
// anyError is only ever set, so the caller has to start it at false. When the 64 reads run out,
// the result is true and message holds the last error.
bool SourceCommands::drainErrors(QString& message, bool* anyError)
{
    for (int read = 0; read < MostErrorReads; ++read) {
        const QString reply = query(QStringLiteral("syst:err?"));
        if (reply.contains(QLatin1String("No error"))) {
            message.clear();
            return true;
        }
        if (!reply.contains(QLatin1Char('-'))) {
            message = QStringLiteral("Time out");
            return false;
        }
        message = reply;
        if (anyError)
            *anyError = true;
    }
    return true;
}

int16_t SourceCommands::QuerySourceLimits(QString& message)
{
    message.clear();
    if (SourceIdentification::IsModelGroupB(state_.ModelIndex))
        return QueryLimitsGroupB(message);
    if (state_.ModelIndex == 40)
        return QueryLimitsModel40(message);
    return QueryLimitsGeneral(message);
}

int16_t SourceCommands::QueryLimitsGroupB(QString& message)
{
    // Without a source this counts as success, and the limits in the state stay as they were.
    if (link_.SourceAborted || !state_.SourceFound)
        return 0;
    if (!drainErrors(message))
        return -1;
    command(QStringLiteral("*CLS"));
    // A reply that is no number keeps the limits known so far: a range of 0
    // would later be programmed into the source.
    if (const std::optional<double> volts = leadingIfAny(query(QStringLiteral("lim:volt?")))) {
        if (*volts >= 0 && *volts <= 400)
            state_.VoltHigh = float(*volts);
        // A reply of 150 gives a low range of 150 and a high range of 300; a reply of 300 gives
        // the same pair, reached by halving.
        if (*volts < 201) { // the limit reported is that of the low range
            state_.VoltLow = state_.VoltHigh;
            state_.VoltHigh = 2 * state_.VoltHigh;
        } else {
            state_.VoltLow = state_.VoltHigh / 2;
        }
    }
    // Bounds of plausibility: a frequency outside 0 to 5000 or a current outside 0 to 100 leaves
    // its field unchanged.
    const auto within = [](double value, double high) { return value >= 0 && value <= high; };
    if (const double low = leading(query(QStringLiteral("lim:freq:low?"))); within(low, 5000))
        state_.FreqLow = float(low);
    if (const double high = leading(query(QStringLiteral("lim:freq:high?"))); within(high, 5000))
        state_.FreqHigh = float(high);
    if (const double amps = leading(query(QStringLiteral("lim:curr?"))); within(amps, 100))
        state_.CurrLimit = float(amps);
    if (state_.ModelIndex == 35)
        command(QStringLiteral("volt:rang:auto 0"));
    return 0;
}

// Only empties the error queue; the limits are not asked for, so those in the state remain in
// force.
int16_t SourceCommands::QueryLimitsModel40(QString& message)
{
    QuerySourceErrors();
    message = doneLimits;
    return 0;
}

int16_t SourceCommands::QueryLimitsGeneral(QString& message)
{
    try {
        QuerySourceErrors();
        // A reply of at most one character counts as no answer here and keeps the known limit.
        if (const QString reply = query(QStringLiteral("freq? max")); reply.size() > 1)
            state_.FreqHigh = float(leading(reply));
        if (const QString reply = query(QStringLiteral("freq? min")); reply.size() > 1)
            state_.FreqLow = float(leading(reply));
        // The ranges are capped: a reported maximum of 400 is stored as 300, and a minimum range
        // above 150 as 150.
        if (const auto volts = leadingIfAny(query(QStringLiteral("volt:range? max"))))
            state_.VoltHigh = float(std::min(*volts, 300.0));
        if (const auto volts = leadingIfAny(query(QStringLiteral("volt:range? min"))))
            state_.VoltLow = float(std::min(*volts, 150.0));
        if (const QString reply = query(QStringLiteral("lim:curr?")); reply.size() > 1)
            state_.CurrLimit = float(leading(reply));

        QString options = query(QStringLiteral("*opt?"));
        // Takes one item per round, counting from 1, and stores 0 for "0" and 1 for other text.
        // When the commas run out, the last item fills the remaining flags: "0,1,0" gives 0, 1 and
        // then five times 0.
        for (int position = 1; position <= 7; ++position) {
            QString field = options;
            const qsizetype comma = options.indexOf(QLatin1Char(','));
            if (position < 7 && comma >= 0) {
                field = options.left(comma);
                options = options.mid(comma + 1);
            }
            state_.OptionFlags[size_t(position)] = field.trimmed() == QLatin1String("0") ? 0 : 1;
        }

        const int16_t model = state_.ModelIndex;
        if (model == 17 || model == 18 || (model >= 23 && model <= 26)) {
            // Uncouples the phases and selects the first, so that the queries below are answered
            // for that phase.
            command(QStringLiteral("inst:coup none;:inst:nsel 1"));
            // These queries wait for the link's delay before the reply is read, unlike the ones
            // above. An empty reply keeps the field; a number too large for it leaves the whole
            // routine through the handler below.
            const auto limit = [this](const char* text, int16_t& field) {
                if (const QString reply = query(QLatin1String(text), link_.RS232Delay); !reply.isEmpty())
                    field = toInt16(leading(reply));
            };
            limit("outp:imp:real? max", state_.ImpedanceRealMax);
            limit("outp:imp:real? min", state_.ImpedanceRealMin);
            limit("outp:imp:reac? max", state_.ImpedanceReactiveMax);
            limit("outp:imp:reac? min", state_.ImpedanceReactiveMin);
            limit("lim:phase?", state_.PhaseLimit);
        }
        message = doneLimits;
        return 0;
    } catch (const ReplyError& error) {
        criticalBox(QString::fromStdString(error.what()));
        message = failedLimits;
        return -1;
    }
}

// Both ends are inclusive and are cut to the catalog's bounds, so a caller may pass a count as the
// last index.
void SourceCommands::ClearWaveformCatalog(int first, int last)
{
    for (int i = std::max(first, 0); i <= std::min(last, SourceState::CatalogSize - 1); ++i)
        state_.Catalog[size_t(i)].clear();
}

// Replaces the catalog with the names the source reports, then reads the clip level of each phase.
// message is written only on failure, so the caller has to pass it in empty to tell the outcomes
// apart.
void SourceCommands::QueryWaveformCatalog(QString& message)
{
    try {
        QString reply = word(query(QStringLiteral("trac:cat?")));
        // Without a line feed indexOf gives -1, and left(-1) keeps the whole text.
        reply = reply.left(reply.indexOf(QLatin1Char('\n')));
        // Drops the first and last characters, which enclose the list as a whole.
        if (reply.size() > 2)
            reply = reply.mid(1, reply.size() - 2);
        ClearWaveformCatalog(0, state_.CatalogCount);
        state_.CatalogCount = 0;
        while (!reply.isEmpty()) {
            // Checked before the store below, so the index stays inside the catalog.
            if (state_.CatalogCount >= SourceState::CatalogSize)
                throw ReplyError("The waveform catalog holds more than 65 names.");
            const qsizetype comma = reply.indexOf(QLatin1Char(','));
            state_.Catalog[size_t(state_.CatalogCount++)] = (comma < 0 ? reply : reply.left(comma)).toUpper();
            // A comma at the very end leaves an empty rest and ends the loop without adding an
            // empty name.
            reply = comma < 0 ? QString() : reply.mid(comma + 1);
        }
        const int phases = state_.ThreePhase ? 3 : 1;
        for (int p = 1; p <= phases; ++p) {
            const QString clip = query(QStringLiteral("inst:nsel %1;:func:csin?").arg(p));
            // The fraction is cut off before the conversion, so 12.7 is stored as 12, and no reply
            // is stored as 0. The last phase asked stays selected in the source.
            state_.Phases[size_t(p)].ClipLevel = clip.isEmpty() ? 0 : toInt16(std::trunc(leading(clip)));
        }
    } catch (const ReplyError&) {
        message = QStringLiteral("Query of AC source waveform catalog failed...");
    }
}

bool SourceCommands::FirmwareAtLeast1995() { return leading(query(QStringLiteral("syst:vers?"))) >= 1995; }

} // namespace harlo
