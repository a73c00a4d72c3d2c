#pragma once

#include <QByteArray>
#include <QString>

namespace harlo {

// The edit-lock password of the configuration editor. Only a salted hash is
// kept (PBKDF2-HMAC-SHA256), in the editor's settings file, which is private
// to the user; without one the delivered password applies. The password is
// compared without the blanks around it and without regard to case, as the
// lab has always typed it.
class EditPassword {
public:
    static constexpr int Iterations = 100000;

    // True when the typed text is the password.
    static bool accepts(const QString& typed);
    // Stores the hash of a new password under a fresh random salt and makes
    // the settings file private (mode 0600). An empty password (once trimmed)
    // is refused: false, nothing stored.
    static bool store(const QString& password);

    // The settings that hold it, and the password that applies while the
    // setting is not there (the setting's default holds its hash).
    static const QString Application;
    static const QString Section;
    static const QString Key;
    static const QString DeliveredPassword;

private:
    static QString normalised(const QString& typed);
    static QByteArray derive(const QString& password, const QByteArray& salt, int iterations);
};

} // namespace harlo
