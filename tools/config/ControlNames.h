#pragma once

#include <QLabel>
#include <QString>

namespace harlo {

// Controls carry the names the windows were designed with, element i of a
// control array as "name_i", so that tests and captions find them.
inline QString indexed(const char* name, int index)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index);
}

template <typename Widget>
Widget* named(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// Captions may come from a file: never read as rich text.
inline QLabel* plainLabel(const QString& name, const QString& text = {})
{
    auto* label = named(new QLabel(text), name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace harlo
