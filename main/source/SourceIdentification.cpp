#include "SourceIdentification.h"

#include "LinkMessages.h"
#include "ModelTable.h"
#include "Prompt.h"
#include "SourceNumbers.h"

#include <stdexcept>

namespace harlo {
namespace {

const QString SecondFamilyMaker = QStringLiteral("CAVREN");

// Why an identification failed, for the E1001 text.
class IdentificationError : public std::runtime_error {
public:
    explicit IdentificationError(const QString& description)
        : std::runtime_error(description.toStdString()), description_(description)
    {
    }
    QString description_;
};

bool ownSeriesChoice(int16_t choice) { return choice == 1 || choice == 2 || choice == 5; }
bool secondFamilyChoice(int16_t choice) { return choice == 3 || choice == 4; }

// The text before `separator` in `rest` when the separator stands at its
// second character or later.
std::optional<QString> fieldBefore(const QString& rest, QChar separator)
{
    const qsizetype at = rest.indexOf(separator);
    return at >= 1 ? std::optional<QString>(rest.left(at)) : std::nullopt;
}

} // namespace

QString SourceIdentification::askIdentity()
{
    const QString sent = link_.SendSourceCommand(QStringLiteral("*idn?"), 0);
    QString reply = sent == QLatin1String("E") ? sent : link_.ReadSourceReplyShort();
    if (reply.isEmpty() || reply == QLatin1String("E")) {
        link_.SendSourceCommand(QStringLiteral("*cls"), link_.RS232Delay);
        link_.SendSourceCommand(QStringLiteral("*idn?"), 0);
        reply = link_.ReadSourceReplyShort();
    }
    // A CR left by a source that ends its lines with CR LF is no part of who
    // it is.
    return SourceNumbers::word(reply);
}

// Why no answer came: a link that went while it was asked (a reply past the
// link's bound closes it) says why; otherwise the source was silent.
QString SourceIdentification::silenceCause(bool lostBefore) const
{
    if (!lostBefore && link_.LinkLost && !link_.LinkLostCause.isEmpty())
        return link_.LinkLostCause;
    return QStringLiteral("The source did not answer.");
}

int16_t SourceIdentification::IdentifySource(int16_t port, int16_t gpibAddress, QString& result)
{
    answered_ = false;
    try {
        if (link_.InterfaceType == SourceLink::Serial && !link_.serialPortOpen())
            link_.OpenSourceInterface(port, state_.SerialBaud, gpibAddress);
        link_.GpibAddress = gpibAddress;
        const bool lostBefore = link_.LinkLost;
        const QString reply = askIdentity();
        answered_ = !reply.isEmpty();

        const qsizetype blank = reply.indexOf(QLatin1Char(' '));
        const qsizetype comma = reply.indexOf(QLatin1Char(','));
        if (blank < 0 && comma < 0)
            throw IdentificationError(reply.isEmpty() ? silenceCause(lostBefore)
                                                      : QStringLiteral("The answer \"%1\" names no model.").arg(reply));
        const QString firstWord = reply.left(blank >= 0 ? blank : comma);
        state_.SourceModel = firstWord;
        if (reply.size() <= 4) {
            result = QStringLiteral("No response from interface.");
            return TooShort;
        }

        if (firstWord == SecondFamilyMaker && secondFamilyChoice(state_.SourceChoice)) {
            link_.SerialExtraWait = 1;
            link_.SourceAborted = false;
            if (const auto model = fieldBefore(reply.mid(blank + 1), QLatin1Char(' ')))
                state_.SourceModel = *model;
        } else if (firstWord != SecondFamilyMaker && ownSeriesChoice(state_.SourceChoice)) {
            link_.SourceAborted = false;
            if (comma >= 0)
                if (const auto model = fieldBefore(reply.mid(comma + 1), QLatin1Char(',')))
                    state_.SourceModel = *model;
        } else {
            Prompt::instance().message(QStringLiteral("Communication Error"), QStringLiteral("Incorrect Source is selected"),
                                       PromptButtons::Ok, PromptIcon::Information);
            return Identified;
        }

        const QString index = LookupModelIndex(state_.SourceModel);
        if (index.isEmpty())
            throw IdentificationError(
                QStringLiteral("The model \"%1\" is not in the model table.").arg(state_.SourceModel));
        state_.ModelIndex = int16_t(index.toInt());
        // Only a source whose model is known counts as found: one that the
        // command variants cannot be chosen for is not under control.
        state_.IdentifyReply = reply;
        result = QStringLiteral("Found ") + reply;
        return Identified;
    } catch (const IdentificationError& error) {
        result = LinkMessages::E1001(error.description_);
        link_.SourceAborted = true;
        return Failed;
    }
}

QString SourceIdentification::LookupModelIndex(QString& model)
{
    const std::optional<ModelTable::Record> record = ModelTable::lookup(model);
    if (!record)
        return {};
    state_.ModelName = record->name;
    if (record->name == ModelTable::LargerModel) {
        link_.SendSourceCommand(QStringLiteral("lim:curr?"), 0);
        const std::optional<double> limit = SourceNumbers::leadingIfAny(link_.ReadSourceReply());
        if (limit && *limit < ModelTable::SmallerModelCurrentBelow) {
            model = ModelTable::SmallerModel;
            return QString::number(ModelTable::SmallerModelIndex);
        }
    }
    return QString::number(record->index);
}

} // namespace harlo
