#pragma once
// Settings files in the Windows profile format ("[Section]" lines and "Key=Value" lines), with
// the behaviour the program has always relied on:
// - sections and keys are matched without regard to case; the first section of a name is the
//   one read and written, and the first key of a name within it;
// - a missing file, section or key gives the caller's default;
// - values are read without the blanks around them, and without one pair of enclosing quotes
//   ("x" or 'x');
// - lines starting with ';' are comments; lines before the first section belong to none;
// - every call reads the file from disk and every write goes to disk at once, so two programs
//   (or two workstations) sharing a file see each other's writes;
// - a write changes only the line of its key: comments, blank lines, odd lines, order and line
//   ends stay as they were; a new key goes after the last key of its section, a new section at
//   the end of the file;
// - files are Windows-1252 with CRLF line ends (new lines follow the line end of the file's
//   first line; a file that starts with a UTF-8 byte-order mark is read and written as UTF-8);
// - a write replaces the file in one step (temporary file beside it, then rename), so a crash
//   never leaves half a file; a write that fails throws IoError;
// - the file lies in a folder others write: only a plain file at its name is read or replaced
//   (core/PlainFile.h). A link, a pipe or a device there is never followed nor waited on: reads
//   give the defaults at once, writes throw IoError saying so, and `check` tells it;
// - a file larger than kMaxBytes (grown without end, or a sparse file put at its name) is not
//   read at all: it is handled like the pipe, with TooLargeError naming it;
// - every write reads, changes and replaces the file under a lock beside it ("<file>.lck"), so two
//   programs writing one file at once lose none of each other's keys; `apply` makes several
//   changes in that one read and one write;
// - a read or a write costs one pass over the file however many keys it reads or changes
//   (`snapshot` reads many keys from one reading of the file), and a pass costs the same per KB
//   whatever the size of the file (bench/ini_bench).
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/Files.h"

namespace tav::core {

class IniFile {
 public:
  explicit IniFile(const QString& path) : path_(path) {}

  // No settings file the program writes comes near this size; one larger is not read.
  static constexpr qint64 kMaxBytes = qint64(64) << 20;
  // Something larger than kMaxBytes is at the name: it was neither read nor written.
  class TooLargeError : public IoError {
   public:
    using IoError::IoError;
  };
  // The text that tells the user so, naming the file.
  static QString tooLargeMessage(const QString& path);

  // Test seam: called with a file's path each time its size has been looked at and found within
  // kMaxBytes, before its first byte is read, so that a test can make the file grow at that very
  // moment. Null (the default): nothing is called.
  using SizeCheckedHook = void (*)(const QString& path);
  static void setSizeCheckedHookForTesting(SizeCheckedHook hook);

  const QString& path() const { return path_; }

  // The file as read once: many keys read from it cost one reading of the file. It does not
  // see later writes, by this program or another; take a new one for that.
  class Snapshot {
   public:
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;
    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;

   private:
    friend class IniFile;
    struct Data;
    explicit Snapshot(std::shared_ptr<const Data> data);
    std::shared_ptr<const Data> data_;
  };
  Snapshot snapshot() const;

  // Throws IoError, with a text naming the file, when the file is there but cannot be read:
  // NotAPlainFileError (core/PlainFile.h) when a link, a pipe, a device or a folder is at its
  // name, TooLargeError when the file is larger than kMaxBytes. Reads give the defaults then;
  // this is for telling the user once why.
  void check() const;

  QString readString(const QString& section, const QString& key,
                     const QString& defaultValue = {}) const;
  // Decimal with an optional sign, or hexadecimal as "$1F" or "0x1F"; anything else, or a
  // number out of range, gives the default.
  int readInteger(const QString& section, const QString& key, int defaultValue) const;
  // An integer: 0 is false, any other true; anything else gives the default.
  bool readBool(const QString& section, const QString& key, bool defaultValue) const;

  // Line breaks in a value would split it into stray lines: they are written as blanks.
  void writeString(const QString& section, const QString& key, const QString& value);
  void writeInteger(const QString& section, const QString& key, int value);
  void writeBool(const QString& section, const QString& key, bool value);  // "1" or "0"

  // One change of `apply`.
  struct Change {
    enum class Kind { Write, EraseSection, DeleteKey };
    Kind kind = Kind::Write;
    QString section, key, value;
    static Change write(const QString& s, const QString& k, const QString& v) {
      return {Kind::Write, s, k, v};
    }
    static Change eraseSection(const QString& s) { return {Kind::EraseSection, s, {}, {}}; }
    static Change deleteKey(const QString& s, const QString& k) {
      return {Kind::DeleteKey, s, k, {}};
    }
  };
  // Makes the changes in order, in one locked read and one write.
  void apply(const QList<Change>& changes);

  // Removes every section of that name with all its lines.
  void eraseSection(const QString& section);
  // Removes the key (every line of that key in the section).
  void deleteKey(const QString& section, const QString& key);

  // Section names in file order, each once, as first spelt in the file.
  QStringList sections() const;
  // Keys of the section in file order, each once.
  QStringList keys(const QString& section) const;
  // The hash a section's index of keys files a key under, given the name folded for comparison
  // (QString::toCaseFolded). Names of equal hash are told apart by the names themselves; tests
  // make such names with it.
  static quint32 keyHash(QStringView foldedName);

  // Whether the section holds at least one key (an empty section counts as absent).
  bool sectionExists(const QString& section) const;
  bool valueExists(const QString& section, const QString& key) const;

 private:
  static constexpr int kLockWaitMs = 5000;
  QString path_;
};

}  // namespace tav::core
