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
//   never leaves half a file; a write that fails throws IoError.
#include <QString>
#include <QStringList>

namespace tav::core {

class IniFile {
 public:
  explicit IniFile(const QString& path) : path_(path) {}
  const QString& path() const { return path_; }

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

  // Removes every section of that name with all its lines.
  void eraseSection(const QString& section);
  // Removes the key (every line of that key in the section).
  void deleteKey(const QString& section, const QString& key);

  // Section names in file order, each once, as first spelt in the file.
  QStringList sections() const;
  // Keys of the section in file order, each once.
  QStringList keys(const QString& section) const;
  // Whether the section holds at least one key (an empty section counts as absent).
  bool sectionExists(const QString& section) const;
  bool valueExists(const QString& section, const QString& key) const;

 private:
  QString path_;
};

}  // namespace tav::core
