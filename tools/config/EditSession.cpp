/*
 * Settles at login whether a user may edit and keeps that answer in the session, where requireEdit
 * turns it into an exception for writers.
 */
#include "EditSession.h"

#include "EditPassword.h"
#include "Settings.h"

namespace harlo {

const QString EditSession::ServiceUserKey = QStringLiteral("ServiceUser");
const QString EditSession::DefaultServiceUser = QStringLiteral("brume");

EditSession EditSession::login(const QString& userName, const QString& password)
{
    // A blank name would stamp every change with nobody's name.
    const bool named = !userName.trimmed().isEmpty();
    return EditSession(userName, named && EditPassword::accepts(password));
}

EditSession EditSession::viewOnly(const QString& userName) { return EditSession(userName, false); }

bool EditSession::isServiceUser() const
{
    const QString service =
        Settings::get(EditPassword::Application, EditPassword::Section, ServiceUserKey, DefaultServiceUser);
    // The user name was trimmed on construction. Without the empty test, a blank service setting
    // would match a session without a name.
    return !user_.isEmpty() && user_.toLower() == service.trimmed().toLower();
}

void EditSession::requireEdit() const
{
    if (!canEdit_)
        throw ViewOnlyRefusal();
}

} // namespace harlo
