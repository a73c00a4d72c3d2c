/*
 * Launches lp as a detached process; the error text covers a failed launch, not a failed print
 * job.
 */
#include "TextPrinter.h"

#include <QProcess>

namespace harlo {

std::optional<QString> LpPrinter::print(const std::filesystem::path& file)
{
    QProcess lp;
    lp.setProgram(QStringLiteral("lp"));
    lp.setArguments({QString::fromStdString(file.string())});
    if (lp.startDetached())
        return std::nullopt;
    return lp.errorString();
}

} // namespace harlo
