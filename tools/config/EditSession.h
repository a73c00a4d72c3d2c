#pragma once

#include <QString>
#include <stdexcept>

namespace harlo {

// A write asked for in a view-only session.
class ViewOnlyRefusal : public std::runtime_error {
public:
    ViewOnlyRefusal() : std::runtime_error("the login did not grant edit rights") {}
};

// Who works with the editor and what the login allows. Every write of the
// editor's models asks the session first, so that view-only holds whatever
// a window enables.
class EditSession {
public:
    // The login test: edit rights for the edit-lock password with a user name
    // that is not blank.
    static EditSession login(const QString& userName, const QString& password);
    static EditSession viewOnly(const QString& userName);

    // The name the stamps record: the typed name without the blanks around it.
    const QString& user() const { return user_; }
    bool canEdit() const { return canEdit_; }
    // The name of the service setting, who sees the simulation permissions.
    bool isServiceUser() const;
    // Throws ViewOnlyRefusal without edit rights.
    void requireEdit() const;

    // Settings of the login section: the service user's name.
    static const QString ServiceUserKey;
    static const QString DefaultServiceUser;

private:
    EditSession(const QString& userName, bool canEdit) : user_(userName.trimmed()), canEdit_(canEdit) {}

    QString user_;
    bool canEdit_;
};

} // namespace harlo
