#include "ConverterModel.h"

#include "AsciiOutputPaths.h"
#include "ConversionFailure.h"
#include "ProgramEnd.h"
#include "Prompt.h"

namespace harlo {

ConverterModel::ConverterModel(ReplayLibrary& library, Hooks hooks) : library_(library), hooks_(std::move(hooks)) {}

bool ConverterModel::start(const std::string& commandLinePath)
{
    includeVoltage_ = false;
    dataFile_ = commandLinePath;
    if (dataFile_.empty()) {
        command1Enabled_ = command2Enabled_ = true;
        changed();
        return false;
    }
    command1Enabled_ = command2Enabled_ = false;
    changed();
    if (!convert())
        return false;
    if (hooks_.beep)
        hooks_.beep();
    return true;
}

void ConverterModel::fileSelected(const std::string& path)
{
    if (path.empty())
        return;
    dataFile_ = path;
    command1Enabled_ = true;
    changed();
}

void ConverterModel::convertClicked()
{
    if (!command1Enabled())
        return;
    convert();
}

bool ConverterModel::convert()
{
    const std::optional<AsciiOutputPaths> paths = AsciiOutputPaths::forDataFile(dataFile_);
    if (!paths)
        return false;
    labelVisible_ = true;
    labelCentred_ = false;
    busy_ = true;
    changed();
    DataFileConverter converter(library_, [this](const std::string& text) {
        label_ = text;
        changed();
        if (hooks_.pump)
            hooks_.pump();
    });
    try {
        const int32_t windows = converter.convert(dataFile_, *paths, includeVoltage_);
        busy_ = false;
        labelCentred_ = true;
        label_ = DataFileConverter::completionText(windows);
        changed();
        return true;
    } catch (const ConversionFailure& failure) {
        fail(failure.what());
    }
    return false;
}

void ConverterModel::fail(const std::string& cause)
{
    const std::string text = "The conversion of " + dataFile_ + " failed: " + cause +
                             "\nThe text files written so far are incomplete.";
    Prompt::instance().message(QString::fromLatin1(Caption), QString::fromStdString(text), PromptButtons::Ok,
                               PromptIcon::Critical);
    ProgramEnd::now(ExitFailed);
}

void ConverterModel::changed() const
{
    if (hooks_.changed)
        hooks_.changed();
}

} // namespace harlo
