#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>
#include <utility>

#include "BytesLeidos.h"
#include "EnProcesoConPlazo.h"
#include "core/CodePage.h"
#include "core/Files.h"
#include "core/IniFile.h"
#include "core/PlainFile.h"

using namespace tav::core;

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString path() const { return tmp.path() + "/DOC.INI"; }

  void put(const QByteArray& bytes) {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray content() const {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

// A literal with its NUL bytes.
template <std::size_t N>
QByteArray raw(const char (&s)[N]) {
  return QByteArray(s, N - 1);
}

const QByteArray kSample =
    "; comentario inicial\r\n"
    "huerfana=fuera de seccion\r\n"
    "[Estudios]\r\n"
    "ESO = ESO  \r\n"
    "PRIMARIA=PRIM\r\n"
    "Garantia Social=GS\r\n"
    "vacia=\r\n"
    "  sangrada =  valor con espacios \t\r\n"
    "comillas=\"  entre comillas  \"\r\n"
    "simples='x'\r\n"
    "media=\"sin cerrar\r\n"
    "sinigual\r\n"
    ";ESO=comentada\r\n"
    "ESO=repetida\r\n"
    "\r\n"
    "[ Vacia ]\r\n"
    "[estudios]\r\n"
    "OTRA=no se ve: solo cuenta la primera seccion\r\n"
    "[Numeros\r\n"
    "[Numeros]\r\n"
    "uno=1\r\n"
    "cero=0\r\n"
    "neg=-12\r\n"
    "mas=+7\r\n"
    "hex=$1F\r\n"
    "hex2=0x10\r\n"
    "malo=12abc\r\n"
    "grande=99999999999\r\n"
    "texto=S\r\n"
    "[Configuracion]\r\n"
    "Mostrar Fotos=S\r\n"
    "Educaci\xF3n=S\xED\r\n";

}  // namespace

TEST_F(IniFileTest, ReadsStringsLikeWindows) {
  put(kSample);
  const IniFile ini(path());
  struct Case {
    const char* section;
    const char* key;
    QString expected;
  } cases[] = {
      {"Estudios", "eso", "ESO"},
      {"ESTUDIOS", "primaria", "PRIM"},
      {" estudios ", "Garantia Social", "GS"},
      {"Estudios", "vacia", ""},  // present and empty: not the default
      {"Estudios", "Sangrada", "valor con espacios"},
      {"Estudios", "comillas", "  entre comillas  "},
      {"Estudios", "simples", "x"},
      {"Estudios", "media", "\"sin cerrar"},
      {"Estudios", "sinigual", "def"},
      {"Estudios", "OTRA", "def"},
      {"Estudios", "huerfana", "def"},
      {"Estudios", ";ESO", "def"},
      {"Falta", "ESO", "def"},
      {"Configuracion", "mostrar fotos", "S"},
      {"Configuracion", "EDUCACIÓN", "Sí"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ini.readString(c.section, QString::fromUtf8(c.key), "def"), c.expected)
        << c.section << "/" << c.key;
  }
}

TEST_F(IniFileTest, ReadsIntegersAndBooleans) {
  put(kSample);
  const IniFile ini(path());
  struct Case {
    const char* key;
    int integer;  // with default 77
    int boolean;  // -1: the default, whichever it is
  } cases[] = {
      {"uno", 1, 1},   {"cero", 0, 0},   {"neg", -12, 1},    {"mas", 7, 1},     {"hex", 31, 1},
      {"hex2", 16, 1}, {"malo", 77, -1}, {"grande", 77, -1}, {"texto", 77, -1}, {"falta", 77, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ini.readInteger("numeros", c.key, 77), c.integer) << c.key;
    for (bool def : {false, true}) {
      EXPECT_EQ(ini.readBool("Numeros", c.key, def), c.boolean < 0 ? def : c.boolean == 1) << c.key;
    }
  }
  EXPECT_EQ(ini.readInteger("Estudios", "vacia", 5), 5);
}

TEST_F(IniFileTest, ListsSectionsAndKeys) {
  put(kSample);
  const IniFile ini(path());
  EXPECT_EQ(ini.sections(), QStringList({"Estudios", "Vacia", "Numeros", "Configuracion"}));
  EXPECT_EQ(ini.keys("ESTUDIOS"), QStringList({"ESO", "PRIMARIA", "Garantia Social", "vacia",
                                               "sangrada", "comillas", "simples", "media"}));
  EXPECT_TRUE(ini.sectionExists("estudios"));
  EXPECT_FALSE(ini.sectionExists("Vacia"));  // a section without keys counts as absent
  EXPECT_FALSE(ini.sectionExists("Falta"));
  EXPECT_TRUE(ini.valueExists("Estudios", "VACIA"));
  EXPECT_FALSE(ini.valueExists("Estudios", "OTRA"));
  EXPECT_FALSE(ini.valueExists("Falta", "ESO"));

  const IniFile missing(tmp.path() + "/NOEXISTE.INI");
  EXPECT_EQ(missing.readString("A", "B", "def"), "def");
  EXPECT_TRUE(missing.sections().isEmpty());
  EXPECT_FALSE(QFile::exists(missing.path()));
}

TEST_F(IniFileTest, WritesChangeOnlyTheirOwnLine) {
  using Op = std::function<void(IniFile&)>;
  struct Case {
    const char* name;
    QByteArray before;
    Op op;
    QByteArray after;
  } cases[] = {
      {"replace keeps the file's spelling of the key and every other line",
       "; c\r\n[A]\r\nx=1\r\n\r\n; nota\r\n  Clave = 2 \r\nodd line\r\n[B]\r\nz=3\r\n",
       [](IniFile& i) { i.writeString("a", "CLAVE", "9"); },
       "; c\r\n[A]\r\nx=1\r\n\r\n; nota\r\nClave=9\r\nodd line\r\n[B]\r\nz=3\r\n"},
      {"new key after the last key of its section",
       "[A]\r\nx=1\r\n; fin de A\r\n\r\n[B]\r\nz=3\r\n",
       [](IniFile& i) { i.writeString("A", "n", "5"); },
       "[A]\r\nx=1\r\nn=5\r\n; fin de A\r\n\r\n[B]\r\nz=3\r\n"},
      {"new key in a section without keys", "[A]\r\n[B]\r\n",
       [](IniFile& i) { i.writeInteger("A", "k", -5); }, "[A]\r\nk=-5\r\n[B]\r\n"},
      {"new section at the end, after a blank line", "[A]\r\nx=1\r\n",
       [](IniFile& i) { i.writeBool("B", "k", true); }, "[A]\r\nx=1\r\n\r\n[B]\r\nk=1\r\n"},
      {"last line without a line end", "[A]\r\nx=1",
       [](IniFile& i) { i.writeBool("A", "y", false); }, "[A]\r\nx=1\r\ny=0\r\n"},
      {"a file with LF line ends keeps them", "[A]\nx=1\n",
       [](IniFile& i) { i.writeString("A", "y", "2"); }, "[A]\nx=1\ny=2\n"},
      {"only the first of two keys of a name changes", "[A]\r\nx=1\r\nX=2\r\n",
       [](IniFile& i) { i.writeString("A", "x", "3"); }, "[A]\r\nx=3\r\nX=2\r\n"},
      {"line breaks in a value become blanks", "",
       [](IniFile& i) { i.writeString("A", "k", "uno\r\ndos\ntres"); },
       "[A]\r\nk=uno dos tres\r\n"},
      {"text is stored in Windows-1252", "",
       [](IniFile& i) { i.writeString("Configuración", "Año", "Educación Física €"); },
       "[Configuraci\xF3n]\r\nA\xF1o=Educaci\xF3n F\xEDsica \x80\r\n"},
      {"a UTF-8 file with a byte-order mark stays UTF-8", "\xEF\xBB\xBF[A]\r\nk=\xC3\xB1\r\n",
       [](IniFile& i) { i.writeString("A", "j", "é"); },
       "\xEF\xBB\xBF[A]\r\nk=\xC3\xB1\r\nj=\xC3\xA9\r\n"},
      {"erasing a section removes every section of that name with its lines",
       "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n[a]\r\nz=3\r\n", [](IniFile& i) { i.eraseSection("a"); },
       "[B]\r\ny=2\r\n"},
      {"deleting a key removes every line of it in the section, and nothing else",
       "[A]\r\nx=1\r\n;c\r\nX=2\r\ny=3\r\n[B]\r\nx=4\r\n",
       [](IniFile& i) { i.deleteKey("A", "x"); }, "[A]\r\n;c\r\ny=3\r\n[B]\r\nx=4\r\n"},
      {"deleting what is not there leaves the file alone", "[A]\r\nx=1",
       [](IniFile& i) {
         i.deleteKey("A", "nada");
         i.deleteKey("Z", "x");
         i.eraseSection("Z");
       },
       "[A]\r\nx=1"},
  };
  for (const auto& c : cases) {
    QFile::remove(path());
    if (!c.before.isEmpty()) put(c.before);
    IniFile ini(path());
    c.op(ini);
    EXPECT_EQ(content(), c.after) << c.name;
  }
}

TEST_F(IniFileTest, WritesReachDiskAtOnceAndRoundTrip) {
  IniFile writer(path());
  const IniFile reader(path());  // a second program on the same file
  writer.writeString("Backup", "Fecha", "07/03/2026");
  writer.writeString("Backup", "Unidad", "A:");
  writer.writeString("backup", "FECHA", "08/03/2026");
  writer.writeInteger("Lumio", "Evaluacion", 3);
  writer.writeBool("Lumio", "Activo", true);
  EXPECT_EQ(reader.readString("BACKUP", "fecha", "x"), "08/03/2026");
  EXPECT_EQ(reader.readString("Backup", "Unidad", "x"), "A:");
  EXPECT_EQ(reader.readInteger("Lumio", "Evaluacion", 0), 3);
  EXPECT_TRUE(reader.readBool("Lumio", "Activo", false));
  EXPECT_EQ(
      content(),
      "[Backup]\r\nFecha=08/03/2026\r\nUnidad=A:\r\n\r\n[Lumio]\r\nEvaluacion=3\r\nActivo=1\r\n");
  // Replaced in one step: no temporary file is left beside it.
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"DOC.INI"}));
}

TEST_F(IniFileTest, BadInputIsReadAndKeptWithoutHarm) {
  QByteArray junk;
  for (int i = 0; i < 256; ++i) junk += char(i);
  const QByteArray bigLine(1 << 20, 'x');
  const QByteArray before = raw("[A]\r\nk=a\0b\r\n") + junk + "\r\n[Sin cierre\r\n" + bigLine +
                            "=" + bigLine + raw("\r\n[B]\r\n\0\0\0\r\nv=2\r\n");
  put(before);
  IniFile ini(path());
  EXPECT_EQ(ini.readString("A", "k"), QString::fromLatin1("a\0b", 3));
  EXPECT_EQ(ini.readInteger("B", "v", 0), 2);
  EXPECT_EQ(ini.readString("A", QString::fromLatin1(bigLine)).size(), bigLine.size());
  ini.writeString("C", "nuevo", "1");
  ini.writeString("B", "v", "3");
  QByteArray expected = before;
  expected.replace("v=2\r\n", "v=3\r\n");
  EXPECT_EQ(content(), expected + "\r\n[C]\r\nnuevo=1\r\n");
}

// The shape of a line (section, key, comment, other) is told by its ASCII characters in both
// code pages, whatever the other bytes are: blanks of every kind around names and values, letters
// of two bytes in UTF-8 beside '=' and ']', and bytes that are no UTF-8 at all.
TEST_F(IniFileTest, LinesAreToldApartAlikeInBothCodePages) {
  struct Case {
    const char* what;
    QByteArray file;
    const char* section;
    const char* key;
    QString expected;
  } cases[] = {
      {"blanks of every kind around", "\t[\vA\f]\t\r\n\f k \v=\t v \r\r\n", "A", "k", "v"},
      {"the last ']' closes the section", "[A]x]\r\nk=1\r\n", "A]x", "k", "1"},
      {"a key may hold '[' and ']'", "[A]\r\n[k=1\r\nk]=2\r\n", "A", "[k", "1"},
      {"'=' first is no key", "[A]\r\n=1\r\n =2\r\n", "A", "", "def"},
      {"a comment is no key", "[A]\r\n ;k=1\r\n", "A", ";k", "def"},
      {"Windows-1252 letters", "[A\xF1o]\r\nCami\xF3n=\xE1rbol\r\n", "A\u00F1o", "cami\u00F3n",
       "\u00E1rbol"},
      {"UTF-8 letters beside '=' and ']'",
       "\xEF\xBB\xBF[ A\xC3\xB1o ]\r\nCami\xC3\xB3n=\xC3\xA1rbol\xC3\xA9\r\n", "A\u00F1o",
       "CAMI\u00D3N", "\u00E1rbol\u00E9"},
      {"bytes that are no UTF-8", "\xEF\xBB\xBF[A]\r\nk=\xFF\xC3 x\r\nj=\xC3\r\n", "A", "j",
       "\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put(c.file);
    const IniFile ini(path());
    EXPECT_EQ(ini.readString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), "def"),
              c.expected);
  }
  // The names as the file spells them.
  put("[ A ]\r\n K1 =1\r\n[b]\r\n;c=1\r\nd =\r\n");
  EXPECT_EQ(IniFile(path()).sections(), (QStringList{"A", "b"}));
  EXPECT_EQ(IniFile(path()).keys("B"), QStringList{"d"});
  EXPECT_EQ(IniFile(path()).keys("a"), QStringList{"K1"});
}

TEST_F(IniFileTest, AFailedWriteThrowsAndAFailedReadGivesTheDefault) {
  IniFile ini(tmp.path() + "/no/existe/DOC.INI");
  EXPECT_THROW(ini.writeString("A", "k", "v"), IoError);
  EXPECT_EQ(ini.readString("A", "k", "def"), "def");

  // A folder where the file should be: unreadable and unwritable.
  QDir().mkpath(tmp.path() + "/CARPETA.INI");
  IniFile folder(tmp.path() + "/CARPETA.INI");
  EXPECT_EQ(folder.readInteger("A", "k", 4), 4);
  try {
    folder.writeString("A", "k", "v");
    FAIL() << "no error";
  } catch (const IoError& e) {
    EXPECT_TRUE(e.message().contains("CARPETA.INI")) << qPrintable(e.message());
  }
}

TEST_F(IniFileTest, SeveralChangesGoInOneWrite) {
  put("[Curso]\r\nAno=2025\r\nViejo=1\r\n[Borrar]\r\nX=1\r\n");
  IniFile ini(path());
  ini.apply({IniFile::Change::write("Curso", "Ano", "2026"),
             IniFile::Change::deleteKey("Curso", "Viejo"), IniFile::Change::eraseSection("Borrar"),
             IniFile::Change::write("Nueva", "Clave", "v")});
  EXPECT_EQ(content(), QByteArray("[Curso]\r\nAno=2026\r\n\r\n[Nueva]\r\nClave=v\r\n"));
  EXPECT_FALSE(QFile::exists(path() + ".lck"));  // the lock leaves nothing behind
}

// Within one write, each change sees the file as the changes before it left it: keys it added,
// keys it deleted, sections it erased or made anew.
TEST_F(IniFileTest, ChangesInOneWriteSeeTheChangesBeforeThem) {
  put("[A]\r\nx=1\r\n; fin\r\n\r\n[B]\r\ny=2\r\n[a]\r\nz=3\r\n");
  IniFile ini(path());
  using C = IniFile::Change;
  ini.apply({C::write("A", "n1", "1"), C::write("A", "n2", "2"), C::write("a", "N1", "3"),
             C::deleteKey("A", "x"), C::write("A", "x", "4")});
  EXPECT_EQ(content(), "[A]\r\nn1=3\r\nn2=2\r\nx=4\r\n; fin\r\n\r\n[B]\r\ny=2\r\n[a]\r\nz=3\r\n");
  ini.apply({C::eraseSection("B"), C::write("B", "y", "5"), C::write("b", "w", "6"),
             C::write("B", "Y", "7"), C::eraseSection("A"), C::write("A", "k", "8")});
  EXPECT_EQ(content(), "[B]\r\ny=7\r\nw=6\r\n\r\n[A]\r\nk=8\r\n");
  put("[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
  ini.apply({C::eraseSection("B"), C::write("C", "z", "1")});
  EXPECT_EQ(content(), "[A]\r\nx=1\r\n\r\n[C]\r\nz=1\r\n");
  ini.apply({C::eraseSection("C"), C::write("B", "y", "5"), C::write("b", "w", "6"),
             C::write("B", "Y", "7"), C::eraseSection("A"), C::write("A", "k", "8")});
  EXPECT_EQ(content(), "[B]\r\ny=7\r\nw=6\r\n\r\n[A]\r\nk=8\r\n");
  const IniFile::Snapshot once = ini.snapshot();
  EXPECT_EQ(once.sections(), QStringList({"B", "A"}));
  EXPECT_EQ(once.keys("b"), QStringList({"y", "w"}));
  EXPECT_TRUE(once.valueExists("a", "K"));
  ini.writeString("A", "k", "9");
  EXPECT_EQ(once.readString("A", "k"), "8");  // a snapshot is the file as it was read
  EXPECT_EQ(ini.snapshot().readString("A", "k"), "9");
}

// A section of many thousands of keys reads back entry for entry, the first lookup and every one
// after it (a lookup through the section's index), in both code pages: the first key of a name
// counts, whatever the case it is written in, accented names included; a key written, new or
// changed, is found with the rest, and the file is otherwise the same bytes.
TEST_F(IniFileTest, ALargeSectionReadsBackEntryForEntry) {
  constexpr int kKeys = 20000;
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "Windows-1252");
    const auto bytesOf = [&](const QString& t) {
      return utf8 ? t.toUtf8() : tav::core::encode(CodePage::Cp1252, t);
    };
    QByteArray bytes = utf8 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += "[Centro]\r\nNombre=C\r\n[Modelos]\r\n";
    QStringList keys;             // each name once, as first written
    QMap<QString, QString> want;  // folded name -> the first value
    for (int i = 0; i < kKeys; ++i) {
      // Every seventh name comes again later in capitals with another value (which never
      // counts); every eleventh has accents.
      QString key =
          i % 11 == 0 ? QStringLiteral("Año%1Ñ").arg(i) : QStringLiteral("Modelo%1").arg(i);
      const QString value = QStringLiteral("Boletín %1, 1ª evaluación").arg(i);
      bytes += bytesOf(key + u'=' + value) + "\r\n";
      if (i % 50 == 0) bytes += "; grupo\r\n";
      if (i % 7 == 0 && i > 0) {
        const QString again = QStringLiteral("%1").arg(
            i % 11 == 0 ? QStringLiteral("AÑO%1ñ").arg(i) : QStringLiteral("MODELO%1").arg(i));
        bytes += bytesOf(again + QStringLiteral("=otra")) + "\r\n";
      }
      keys << key;
      want.insert(key.toCaseFolded(), value);
    }
    bytes += "[Copias]\r\nUltima=1\r\n";
    put(bytes);

    const auto check = [&](const IniFile::Snapshot& s) {
      EXPECT_EQ(s.keys("modelos"), keys);
      int wrong = 0;
      // From the last: the first lookup goes through the lines, the rest through the index.
      for (qsizetype i = keys.size() - 1; i >= 0; --i) {
        const QString& key = keys[i];
        const QString other = i % 2 ? key.toUpper() : key.toLower();
        if (s.readString("Modelos", other) != want.value(key.toCaseFolded())) ++wrong;
      }
      EXPECT_EQ(wrong, 0);
      EXPECT_FALSE(s.valueExists("Modelos", "Modelo"));
      EXPECT_EQ(s.readString("Copias", "Ultima"), "1");
      EXPECT_EQ(s.readString("MODELOS", QStringLiteral("año0ñ")),
                want.value(QStringLiteral("año0ñ")));
    };
    check(IniFile(path()).snapshot());
    EXPECT_EQ(IniFile(path()).readString("Modelos", "modelo19999"), want.value("modelo19999"));

    // One key changed and one added, then written again by another spelling (found through the
    // index, which the key joined as it was added): the same bytes but for those two lines.
    IniFile(path()).apply({IniFile::Change::write("modelos", "MODELO10000", "cambiado"),
                           IniFile::Change::write("Modelos", "Nuevo", "x"),
                           IniFile::Change::write("MODELOS", "nuevo", "añadido")});
    QByteArray after = bytes;
    after.replace("\r\nModelo10000=" + bytesOf(want.value("modelo10000")) + "\r\n",
                  "\r\nModelo10000=cambiado\r\n");
    after.replace("\r\n[Copias]",
                  "\r\nNuevo=" + bytesOf(QStringLiteral("añadido")) + "\r\n[Copias]");
    EXPECT_TRUE(content() == after) << "the file differs beyond the two keys";
    want.insert("modelo10000", "cambiado");
    want.insert("nuevo", QStringLiteral("añadido"));
    keys << QStringLiteral("Nuevo");
    check(IniFile(path()).snapshot());
  }
}

TEST_F(IniFileTest, TwoProcessesWritingOneFileLoseNoKey) {
  put("[Backup]\r\nFecha=01/12/2026\r\n");
  constexpr int kKeys = 150;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    if (children[c] == 0) {
      IniFile ini(path());
      for (int i = 0; i < kKeys; ++i)
        ini.writeInteger(QStringLiteral("Puesto%1").arg(c), QString::number(i), i);
      ::_exit(0);
    }
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  IniFile ini(path());
  EXPECT_EQ(ini.readString("Backup", "Fecha"), "01/12/2026");
  for (int c = 0; c < 2; ++c)
    EXPECT_EQ(ini.keys(QStringLiteral("Puesto%1").arg(c)).size(), kKeys) << c;
}

namespace {

// Pairs of distinct key names (already folded) that a section's index files under one hash: made
// here with the index's own hash, so that they collide whatever the hash function is.
QList<std::pair<QString, QString>> collidingNames(int pairs) {
  QHash<quint32, QString> seen;
  QList<std::pair<QString, QString>> out;
  for (int i = 0; out.size() < pairs && i < 50'000'000; ++i) {
    const QString name = QStringLiteral("clave%1").arg(i);
    const quint32 hash = IniFile::keyHash(name);
    const auto it = seen.constFind(hash);
    if (it == seen.constEnd())
      seen.insert(hash, name);
    else
      out.append({*it, name});
  }
  return out;
}

}  // namespace

// Keys are found through an index by the hash of their names; names of equal hash are still
// told apart by the name: in the first lookup of a section (through its lines), in the lookups
// after it (through the index), in the index built over both, and when a key is written.
TEST_F(IniFileTest, KeysWhoseHashesCollideAreToldApartByTheirNames) {
  const auto pairs = collidingNames(4);
  ASSERT_EQ(pairs.size(), 4);
  for (const auto& [a, b] : pairs) ASSERT_EQ(IniFile::keyHash(a), IniFile::keyHash(b));
  const auto& [a0, b0] = pairs[0];  // only the first in the file
  const auto& [a1, b1] = pairs[1];  // both, in that order
  const auto& [a2, b2] = pairs[2];  // only the second
  const auto& [a3, b3] = pairs[3];  // both, the second first
  QByteArray bytes = "[Datos]\r\n";
  for (int i = 0; i < 40; ++i) bytes += "relleno" + QByteArray::number(i) + "=r\r\n";
  const auto line = [](const QString& k, const char* v) { return k.toLatin1() + '=' + v + "\r\n"; };
  bytes += line(a0, "0a") + line(a1, "1a") + line(b1, "1b") + line(b2, "2b") + line(b3, "3b") +
           line(a3, "3a") + line(a1.toUpper(), "repetida");
  put(bytes);

  const QList<std::pair<QString, QString>> want = {{a0, "0a"}, {b0, "falta"}, {a1, "1a"},
                                                   {b1, "1b"}, {a2, "falta"}, {b2, "2b"},
                                                   {a3, "3a"}, {b3, "3b"}};
  // Each name as the first lookup of a fresh reading, through the lines...
  for (const auto& [key, value] : want)
    EXPECT_EQ(IniFile(path()).readString("Datos", key.toUpper(), "falta").toStdString(),
              value.toStdString())
        << qPrintable(key);
  // ...and every one through the index, built by the lookup before them.
  const IniFile::Snapshot s = IniFile(path()).snapshot();
  EXPECT_EQ(s.readString("Datos", "relleno0"), "r");
  for (const auto& [key, value] : want) {
    EXPECT_EQ(s.readString("datos", key, "falta").toStdString(), value.toStdString())
        << qPrintable(key);
    EXPECT_EQ(s.valueExists("Datos", key), value != "falta") << qPrintable(key);
  }

  // A missing name of the same hash as a key is added as a key of its own, not written over it:
  // through the lines (the first change) and through the index (the ones after it).
  IniFile(path()).apply({IniFile::Change::write("Datos", b0, "0b"),
                         IniFile::Change::write("Datos", a2, "2a"),
                         IniFile::Change::write("Datos", b1.toUpper(), "1b nueva")});
  const IniFile::Snapshot after = IniFile(path()).snapshot();
  EXPECT_EQ(after.readString("Datos", "relleno39"), "r");
  for (const auto& [key, value] : QList<std::pair<QString, QString>>{
           {a0, "0a"}, {b0, "0b"}, {a1, "1a"}, {b1, "1b nueva"}, {a2, "2a"}, {b2, "2b"}})
    EXPECT_EQ(after.readString("Datos", key).toStdString(), value.toStdString()) << qPrintable(key);
  EXPECT_EQ(after.keys("Datos").size(), 40 + 8);
}

// DOC.INI lies in a folder every workstation writes: a link or a pipe put at its name is never
// followed nor waited on. Reads give the defaults at once, a write is refused with a text naming
// the file, `check` says why, and nothing outside is read, made or changed.
TEST_F(IniFileTest, ALinkOrAPipeAtTheNameIsNeitherFollowedNorWaitedOn) {
  QTemporaryDir outside;
  const QString secret = outside.filePath("otro.ini");
  {
    QFile f(secret);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Backup]\r\nFecha=01/01/2000\r\n");
  }
  const struct {
    const char* what;
    std::function<bool()> plant;
  } cases[] = {
      {"enlace a un fichero", [&] { return QFile::link(secret, path()); }},
      {"enlace a un nombre libre",
       [&] { return QFile::link(outside.filePath("nuevo.ini"), path()); }},
      {"tuberia", [&] { return ::mkfifo(QFile::encodeName(path()).constData(), 0666) == 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(path());
    ASSERT_TRUE(c.plant());
    // In a process of its own: a read that waited on the pipe would hang here for good.
    const int estado = tavtest::EnProcesoConPlazo([&] {
      IniFile ini(path());
      bool ok = ini.readString("Backup", "Fecha", "def") == "def" && ini.sections().isEmpty();
      try {
        ini.writeString("Backup", "Fecha", "02/02/2002");
        ok = false;
      } catch (const IoError& e) {
        ok = ok && e.message().contains("DOC.INI");
      }
      try {
        ini.check();
        ok = false;
      } catch (const NotAPlainFileError& e) {
        ok = ok && e.message().contains("DOC.INI");
      }
      return ok;
    });
    EXPECT_EQ(estado, 0) << (estado < 0 ? "it waited on what is at the name" : "");
    EXPECT_FALSE(QFileInfo(path()).isFile() && !QFileInfo(path()).isSymLink());
  }
  QFile f(secret);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "[Backup]\r\nFecha=01/01/2000\r\n");
  EXPECT_FALSE(QFileInfo::exists(outside.filePath("nuevo.ini")));
  EXPECT_FALSE(QFileInfo::exists(path() + ".lck"));
}

// A settings file past kMaxBytes (grown without end, or a sparse file put at its name: one of a
// terabyte is made in an instant, and was read whole) is looked at by its size and not read: reads
// give the defaults having read none of its bytes, `check` says why naming the file, and a write
// is refused and leaves the file as it was.
TEST_F(IniFileTest, AFileLargerThanTheCapIsNeitherReadNorWritten) {
  for (const qint64 size : {IniFile::kMaxBytes + 1, qint64(1) << 40}) {
    SCOPED_TRACE(size);
    put("[Backup]\r\nFecha=01/01/2000\r\n");
    ASSERT_TRUE(QFile::resize(path(), size));
    struct stat before = {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &before), 0);
    IniFile ini(path());
    const qint64 read = tavtest::BytesLeidos();
    EXPECT_EQ(ini.readString("Backup", "Fecha", "def"), "def");
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_LE(tavtest::BytesLeidos() - read, 64 * 1024) << "the file was read";
    try {
      ini.check();
      ADD_FAILURE() << "check found nothing wrong";
    } catch (const IniFile::TooLargeError& e) {
      EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path())))
          << qPrintable(e.message());
    }
    EXPECT_THROW(ini.writeString("Backup", "Fecha", "02/02/2002"), IniFile::TooLargeError);
    struct stat after = {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, size);
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(30), raw("[Backup]\r\nFecha=01/01/2000\r\n\0\0"));
    QFile::remove(path());
  }
}

// A file within the cap when its size is looked at, grown past it before its bytes are read (a
// sparse terabyte put at its name meanwhile): the reading stops at the cap and the file is
// refused as too large, as if it had been that size from the start. Nothing of it is taken for
// settings, and `check` says why naming the file.
TEST_F(IniFileTest, AFileGrownPastTheCapWhileReadIsRefusedAtTheCap) {
  IniFile::setSizeCheckedHookForTesting(
      [](const QString& file) { QFile::resize(file, qint64(1) << 40); });
  const auto restore = qScopeGuard([] { IniFile::setSizeCheckedHookForTesting(nullptr); });
  IniFile ini(path());
  put("[Backup]\r\nFecha=01/01/2000\r\n");
  const qint64 read = tavtest::BytesLeidos();
  EXPECT_EQ(ini.readString("Backup", "Fecha", "def"), "def");
  EXPECT_LE(tavtest::BytesLeidos() - read, IniFile::kMaxBytes + 1024 * 1024)
      << "read on past the cap";
  put("[Backup]\r\nFecha=01/01/2000\r\n");  // within the cap again for the next look
  try {
    ini.check();
    ADD_FAILURE() << "check found nothing wrong";
  } catch (const IniFile::TooLargeError& e) {
    EXPECT_EQ(e.message(), IniFile::tooLargeMessage(path()));
  }
}
