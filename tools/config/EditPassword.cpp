/*
 * Checks and replaces a password that is kept as one setting of four parts joined by colons.
 * accepts parses that setting, derives a key from the typed text with the stored salt and count,
 * and compares the keys; store writes the same form with a fresh salt. Both go through derive, so
 * changing the normalising, the key length or the hash there would make settings already stored
 * stop matching.
 */
#include "EditPassword.h"

#include "Settings.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <optional>

namespace harlo {
namespace {

// The salt length applies to new salts only, as parse takes one of any length but zero. The key
// length is both what derive produces and what parse demands.
constexpr int SaltBytes = 16;
constexpr int KeyBytes = 32;
const QString Scheme = QStringLiteral("pbkdf2-sha256");

// The hash of the delivered password, in the form the setting holds:
// scheme:iterations:salt:key, salt and key in base 64.
const QString DeliveredHash = QStringLiteral(
    "pbkdf2-sha256:100000:TnRtvkrvmiF30H7N6GREjw==:oNpa2s6ozpu4ZHkb+q1/Nog1hNxH/iy3Am5dXlwdAcQ=");

struct StoredHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

// A setting that is not a hash of this form accepts nothing.
std::optional<StoredHash> parse(const QString& setting)
{
    const QStringList parts = setting.split(QLatin1Char(':'));
    if (parts.size() != 4 || parts[0] != Scheme)
        return std::nullopt;
    bool number = false;
    StoredHash hash{parts[1].toInt(&number), QByteArray::fromBase64(parts[2].toLatin1()),
                    QByteArray::fromBase64(parts[3].toLatin1())};
    // A count below Iterations is refused, a higher one is used as stored. Raising Iterations
    // therefore locks out settings stored with the old count, and the delivered hash with them,
    // until they are made anew. The size tests also catch damaged base 64, since fromBase64 skips
    // characters it does not know.
    if (!number || hash.iterations < EditPassword::Iterations || hash.salt.isEmpty() || hash.key.size() != KeyBytes)
        return std::nullopt;
    return hash;
}

// Takes as long for a near miss as for a far one.
bool sameInConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of all bytes instead of leaving at the first difference: 0x41
    // against 0x43 leaves bit 0x02 set, and later equal bytes cannot clear it.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QByteArray randomSalt()
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    for (char& byte : salt)
        byte = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return salt;
}

// The file exists with mode 0600 before the hash goes into it, and stays so.
void makePrivate(const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    // Opening the stream truncates the file, so it is done only for a missing one; otherwise the
    // settings already in it would be lost.
    if (!std::filesystem::exists(file))
        std::ofstream{file};
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace);
}

} // namespace

const QString EditPassword::Application = QStringLiteral("harlol_config");
const QString EditPassword::Section = QStringLiteral("Login");
const QString EditPassword::Key = QStringLiteral("EditPassword");
const QString EditPassword::DeliveredPassword = QStringLiteral("mip_gate");

QString EditPassword::normalised(const QString& typed) { return typed.trimmed().toLower(); }

QByteArray EditPassword::derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, normalised(password).toUtf8(), salt,
                                              iterations, KeyBytes);
}

bool EditPassword::accepts(const QString& typed)
{
    const std::optional<StoredHash> stored = parse(Settings::get(Application, Section, Key, DeliveredHash));
    // A damaged setting does not fall back to the delivered hash: no text is accepted until store
    // has written a new one.
    return stored && sameInConstantTime(derive(typed, stored->salt, stored->iterations), stored->key);
}

bool EditPassword::store(const QString& password)
{
    if (normalised(password).isEmpty())
        return false;
    const QByteArray salt = randomSalt();
    const QString setting = QStringList{Scheme, QString::number(Iterations), QString::fromLatin1(salt.toBase64()),
                                        QString::fromLatin1(derive(password, salt, Iterations).toBase64())}
                                .join(QLatin1Char(':'));
    const std::filesystem::path file = Settings::filePath(Application).toStdString();
    makePrivate(file);
    Settings::save(Application, Section, Key, setting);
    // Repeated because a save that replaces the file could leave the new one with wider
    // permissions.
    makePrivate(file);
    return true;
}

} // namespace harlo
