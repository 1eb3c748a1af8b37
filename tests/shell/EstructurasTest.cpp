// Start-up upkeep of a year's folders: structure upgrades of older folders (also when killed at
// any moment), the school's letter in CENTROS, the scratch-table templates, the record-number
// store and SOLIC.DAT.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <functional>
#include <memory>
#include <random>

#include "EnProcesoConPlazo.h"
#include "Instalacion.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/Reconstruccion.h"
#include "common/TWaitForm.h"
#include "common/TableSchema.h"
#include "common/TrabajoPendiente.h"
#include "core/FileLock.h"
#include "core/PlainFile.h"
#include "dbf/Cursor.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"
#include "shell/Estructuras.h"
#include "ui/MessageBox.h"

using namespace tav::common;
using namespace tav::shell;

using tav::dbf::FieldDef;
using tav::dbf::OpenMode;
using tav::dbf::Record;
using tav::dbf::Table;
using tav::dbf::TableDef;
using tav::ui::MessageSink;

namespace {

const QVector<TableSchema>& esquemas() {
  static const auto* t = new QVector<TableSchema>(loadTableSchemas());
  return *t;
}

TableDef definicion(const char* nombre, FolderKind carpeta = FolderKind::Data) {
  const TableSchema* t = findTable(esquemas(), QLatin1String(nombre), carpeta);
  EXPECT_NE(t, nullptr) << nombre;
  return t ? t->def : TableDef{};
}

// Every live row, each as its values by field name.
QVector<QVariantMap> filas(const QString& ruta) {
  auto t = Table::open(ruta, {OpenMode::ReadOnly});
  QVector<QVariantMap> out;
  for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
    if (t->isDeleted(n)) continue;
    const Record r = t->read(n);
    QVariantMap m;
    for (int i = 0; i < t->fields().size(); ++i) m[t->fields()[i].name] = r.value(i);
    out << m;
  }
  return out;
}

QString problemaIndice(const QString& ruta) {
  auto t = Table::open(ruta, {OpenMode::ReadOnly});
  if (!t->index()) return QStringLiteral("sin índice");
  return t->index()->check(t->recordCount(), [&](std::uint32_t n) { return t->read(n).raw(); });
}

QStringList indices(const QString& ruta) {
  auto t = Table::open(ruta, {OpenMode::ReadOnly});
  QStringList out;
  if (const auto* mdx = t->index())
    for (int i = 0; i < mdx->tagCount(); ++i) {
      const auto& d = mdx->tag(i).def;
      out << QStringLiteral("%1=%2 u%3 d%4")
                 .arg(d.name, d.expression)
                 .arg(d.unique)
                 .arg(d.descending);
    }
  return out;
}

QStringList restos(const QString& carpeta) {
  return QDir(carpeta).entryList(
      {QStringLiteral("*.NUEVO"), QStringLiteral("*.ANTIGUO"), QStringLiteral("*.LCK")},
      QDir::AllEntries | QDir::NoDotAndDotDot);
}

QByteArray contenido(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void anade(const QString& ruta, const QVector<QVariantMap>& valores) {
  auto t = Table::open(ruta, {OpenMode::Exclusive});
  for (const QVariantMap& m : valores) {
    Record r = t->blank();
    for (auto it = m.begin(); it != m.end(); ++it) r.setValue(it.key(), it.value());
    t->append(r);
  }
}

// An installation whose program folder has an empty template folder for the tests to fill.
class Carpetas : public tavtest::Instalacion {
 protected:
  void SetUp() override { QDir().mkpath(p.PathPrograma + QStringLiteral("dbrefer")); }
  QString datos(const QString& tabla) const {
    return QDir(p.PathDatos).filePath(tabla + QStringLiteral(".DBF"));
  }
  QString plantillas() const { return p.PathPrograma + QStringLiteral("dbrefer"); }
};

// ---------------------------------------------------------------------------------------------
// Structure upgrades

// A data folder as older versions left it: ASIGNOM with ASIGNATURA of 40 and a tag on it,
// EVALDATE without one or both flags, ALUEXPED and ALUEXPED_HA perhaps missing.
struct Antigua {
  bool sinNota = true, sinRecup = true, sinAluexped = true, sinAluexpedHa = true;
  int asignaturas = 60, evaluaciones = 25;
};

TableDef asignomAntigua() {
  TableDef def = definicion("ASIGNOM");
  for (FieldDef& f : def.fields)
    if (f.name == QLatin1String("ASIGNATURA")) f.length = 40;
  def.tags << makeTag(QStringLiteral("ASIGNATURA"), QStringLiteral("ASIGNATURA"), false, true)
           << makeTag(QStringLiteral("TIPOCOD"), QStringLiteral("TIPO+COD"), false, false);
  return def;
}

TableDef evaldateAntigua(const Antigua& a) {
  TableDef def = definicion("EVALDATE");
  def.fields.erase(std::remove_if(def.fields.begin(), def.fields.end(),
                                  [&](const FieldDef& f) {
                                    return (a.sinNota && f.name == QLatin1String("ABRENOTA")) ||
                                           (a.sinRecup && f.name == QLatin1String("ABRERECUP"));
                                  }),
                   def.fields.end());
  return def;
}

QString asignatura(int i) {
  return QStringLiteral("%1 Matemáticas aplicadas a las Ciencias Sociales ñ").arg(i).left(40);
}

void creaAntigua(const QString& carpeta, const QString& dbrefer, const Antigua& a) {
  const QString asignom = QDir(carpeta).filePath(QStringLiteral("ASIGNOM.DBF"));
  Table::create(asignom, asignomAntigua());
  QVector<QVariantMap> v;
  for (int i = 0; i < a.asignaturas; ++i)
    v << QVariantMap{{"COD", QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))},
                     {"CODLARGO", QStringLiteral("L%1").arg(i)},
                     {"ASIGNATURA", asignatura(i)},
                     {"TIPO", QString(QChar(u'A' + i % 3))},
                     {"GRUPO", i % 2 ? QVariant() : QVariant(QStringLiteral("G1"))}};
  anade(asignom, v);
  {  // deleted rows are not carried over
    auto t = Table::open(asignom, {OpenMode::Exclusive});
    if (t->recordCount() > 3) t->setDeleted(3, true);
  }
  const QString evaldate = QDir(carpeta).filePath(QStringLiteral("EVALDATE.DBF"));
  Table::create(evaldate, evaldateAntigua(a));
  v.clear();
  for (int i = 0; i < a.evaluaciones; ++i) {
    QVariantMap m{{"CURSO", QStringLiteral("%1").arg(i % 4 + 1)},
                  {"FECHA", QDate(2025, 9, 1).addDays(i)},
                  {"NIVEVAL", QStringLiteral("ESO%1").arg(i)},
                  {"NIVEVALCUR", QStringLiteral("ESO%1X").arg(i)}};
    if (!a.sinNota) m["ABRENOTA"] = true;
    if (!a.sinRecup) m["ABRERECUP"] = true;
    v << m;
  }
  anade(evaldate, v);
  for (const char* t : {"ALUEXPED", "ALUEXPED_HA"}) {
    const bool falta =
        QLatin1String(t) == QLatin1String("ALUEXPED") ? a.sinAluexped : a.sinAluexpedHa;
    Table::create(QDir(dbrefer).filePath(QLatin1String(t) + ".DBF"), definicion(t));
    if (!falta) {
      const QString ruta = QDir(carpeta).filePath(QLatin1String(t) + ".DBF");
      Table::create(ruta, definicion(t));
      anade(ruta, {{{QLatin1String(t) == QLatin1String("ALUEXPED") ? "EXPED" : "EXPED_H", "77"}}});
    }
  }
}

// What an upgraded folder holds, measured against the rows the older folder had.
void compruebaActualizada(const QString& carpeta, const Antigua& a,
                          const QVector<QVariantMap>& asignomAntes,
                          const QVector<QVariantMap>& evaldateAntes) {
  SCOPED_TRACE(carpeta.toStdString());
  const QString asignom = QDir(carpeta).filePath(QStringLiteral("ASIGNOM.DBF"));
  {
    auto t = Table::open(asignom, {OpenMode::ReadOnly});
    ASSERT_EQ(t->fields().size(), 5);
    EXPECT_EQ(t->fields()[t->fieldIndex("ASIGNATURA")].length, 100);
    EXPECT_EQ(t->fields()[t->fieldIndex("COD")].length, 4);
    EXPECT_EQ(t->fields()[t->fieldIndex("GRUPO")].length, 4);
  }
  EXPECT_EQ(filas(asignom), asignomAntes);
  EXPECT_EQ(indices(asignom), QStringList({"COD=COD u1 d0", "ASIGNATURA=ASIGNATURA u0 d1",
                                           "TIPOCOD=TIPO+COD u0 d0"}));
  EXPECT_EQ(problemaIndice(asignom), QString());
  if (a.asignaturas > 7) {  // the widened tag finds a full subject name
    auto t = Table::open(asignom, {OpenMode::ReadOnly});
    tav::dbf::Cursor c(*t, QStringLiteral("ASIGNATURA"));
    EXPECT_TRUE(c.findKey(asignatura(7)));
    EXPECT_EQ(c.record().value("COD").toString(), "0007");
  }

  const QString evaldate = QDir(carpeta).filePath(QStringLiteral("EVALDATE.DBF"));
  QStringList nombres;
  {
    auto t = Table::open(evaldate, {OpenMode::ReadOnly});
    for (const FieldDef& f : t->fields()) nombres << f.name;
  }
  QStringList esperados;
  for (const FieldDef& f : evaldateAntigua(a).fields) esperados << f.name;
  if (a.sinNota) esperados << "ABRENOTA";
  if (a.sinRecup) esperados << "ABRERECUP";
  EXPECT_EQ(nombres, esperados);
  QVector<QVariantMap> evaldateDespues = evaldateAntes;
  if (a.sinNota || a.sinRecup)
    for (QVariantMap& m : evaldateDespues) m["ABRENOTA"] = m["ABRERECUP"] = false;
  EXPECT_EQ(filas(evaldate), evaldateDespues);
  EXPECT_EQ(indices(evaldate),
            QStringList({"NIVEVAL=NIVEVAL u0 d0", "NIVEVALCUR=NIVEVALCUR u0 d0"}));
  EXPECT_EQ(problemaIndice(evaldate), QString());

  for (const char* t : {"ALUEXPED", "ALUEXPED_HA"}) {
    const QString ruta = QDir(carpeta).filePath(QLatin1String(t) + ".DBF");
    const bool faltaba =
        QLatin1String(t) == QLatin1String("ALUEXPED") ? a.sinAluexped : a.sinAluexpedHa;
    EXPECT_EQ(filas(ruta).size(), faltaba ? 0 : 1) << t;  // a table already there keeps its row
    EXPECT_EQ(problemaIndice(ruta), QString()) << t;
    EXPECT_TRUE(QFile::exists(QDir(carpeta).filePath(QLatin1String(t) + ".DBT"))) << t;
  }
  EXPECT_EQ(restos(carpeta), QStringList());
}

TEST_F(Carpetas, UpgradesAnOlderFolderKeepingEveryRowAndTag) {
  const struct {
    const char* caso;
    Antigua a;
  } casos[] = {
      {"both flags and both record-book tables missing", {true, true, true, true}},
      {"only ABRERECUP missing, ABRENOTA set in every row", {false, true, false, true}},
      {"only ABRENOTA missing, ALUEXPED present", {true, false, false, true}},
      {"a table without rows", {true, true, true, false, 0, 0}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QDir(p.PathDatos).removeRecursively();
    QDir(plantillas()).removeRecursively();
    QDir().mkpath(p.PathDatos);
    QDir().mkpath(plantillas());
    creaAntigua(p.PathDatos, plantillas(), c.a);
    QVector<QVariantMap> asignom = filas(datos("ASIGNOM")), evaldate = filas(datos("EVALDATE"));
    ASSERT_EQ(asignom.size(), std::max(0, c.a.asignaturas - 1));

    ActualizaEstructuras(p);
    compruebaActualizada(p.PathDatos, c.a, asignom, evaldate);

    // A second start finds nothing to do.
    int pasos = 0;
    ActualizaEstructuras(p, [&](int) { ++pasos; });
    EXPECT_EQ(pasos, 0);
    compruebaActualizada(p.PathDatos, c.a, asignom, evaldate);
  }
}

// The upgrades run in the wait window, which names each as it starts; a folder already up to
// date opens no window at all.
TEST_F(Carpetas, UpgradesShowEachStepInTheWaitWindow) {
  MessageSink sink;
  const struct {
    const char* caso;
    Antigua a;
    QStringList pendientes;
  } casos[] = {
      {"everything to do",
       {},
       {"Ampliando ASIGNOM...", "Actualizando EVALDATE...",
        "Copiando ALUEXPED...", "Copiando ALUEXPED_HA..."}},
      {"evaluation flags present, one record book missing",
       {false, false, false, true},
       {"Ampliando ASIGNOM...", "Copiando ALUEXPED_HA..."}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QDir(p.PathDatos).removeRecursively();
    QDir(plantillas()).removeRecursively();
    QDir().mkpath(p.PathDatos);
    QDir().mkpath(plantillas());
    creaAntigua(p.PathDatos, plantillas(), c.a);
    EXPECT_EQ(EstructurasPendientes(p), c.pendientes);

    // What the user reads in the window while the job runs, sampled between its steps.
    QStringList leido;
    QTimer muestreo;
    QObject::connect(&muestreo, &QTimer::timeout, [&] {
      if (auto* espera = qobject_cast<TWaitForm*>(QApplication::activeModalWidget()))
        if (const QString t = espera->findChild<QLabel*>()->text(); !leido.contains(t))
          leido << t;
    });
    muestreo.start(0);
    ActualizaEstructurasEnEspera(p);
    QStringList pasos;
    for (const QString& t : c.pendientes)
      if (leido.contains(t)) pasos << t;
    EXPECT_EQ(pasos, c.pendientes) << leido.join(" | ").toStdString();
    EXPECT_TRUE(EstructurasPendientes(p).isEmpty());
    EXPECT_TRUE(sink.messages.isEmpty());

    leido.clear();
    ActualizaEstructurasEnEspera(p);
    EXPECT_TRUE(leido.isEmpty()) << leido.join(" | ").toStdString();
  }
}

TEST_F(Carpetas, CurrentTablesAreLeftUntouched) {
  // ASIGNATURA already 100 (or wider), EVALDATE with both flags, both record-book tables there.
  TableDef asignom = definicion("ASIGNOM");
  for (int ancho : {100, 120}) {
    SCOPED_TRACE(ancho);
    for (FieldDef& f : asignom.fields)
      if (f.name == QLatin1String("ASIGNATURA")) f.length = ancho;
    Table::create(datos("ASIGNOM"), asignom);
    anade(datos("ASIGNOM"), {{{"COD", "0001"}, {"ASIGNATURA", "Lengua"}}});
    Table::create(datos("EVALDATE"), definicion("EVALDATE"));
    anade(datos("EVALDATE"), {{{"NIVEVAL", "E1"}, {"ABRENOTA", true}, {"ABRERECUP", true}}});
    for (const char* t : {"ALUEXPED", "ALUEXPED_HA"}) Table::create(datos(t), definicion(t));

    QMap<QString, QByteArray> antes;
    for (const QString& f : QDir(p.PathDatos).entryList(QDir::Files))
      antes[f] = contenido(QDir(p.PathDatos).filePath(f));
    int pasos = 0;
    ActualizaEstructuras(p, [&](int) { ++pasos; });
    EXPECT_EQ(pasos, 0);
    QMap<QString, QByteArray> despues;
    for (const QString& f : QDir(p.PathDatos).entryList(QDir::Files))
      despues[f] = contenido(QDir(p.PathDatos).filePath(f));
    EXPECT_EQ(despues, antes);  // no file changed, none added (no temporary table either)
    EXPECT_EQ(QDir(p.PathDatos).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{"Fotos"});  // no staging folder
  }
}

TEST_F(Carpetas, ATableInUseElsewhereIsNotRebuilt) {
  creaAntigua(p.PathDatos, plantillas(), {});
  const QVector<QVariantMap> antes = filas(datos("ASIGNOM"));
  auto otro = Table::open(datos("ASIGNOM"), {OpenMode::Shared});
  EXPECT_THROW(ActualizaEstructuras(p), tav::dbf::DbfError);
  otro.reset();
  EXPECT_EQ(filas(datos("ASIGNOM")), antes);
  EXPECT_EQ(Table::open(datos("ASIGNOM"), {OpenMode::ReadOnly})->fields()[2].length, 40);
  EXPECT_EQ(restos(p.PathDatos), QStringList());
}

// Runs the upgrade in a child process; `enHijo` may stop the child at any step.
int enProceso(const std::function<void()>& trabajo) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    try {
      trabajo();
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int estado = 0;
  ::waitpid(pid, &estado, 0);
  return estado;
}

TEST_F(Carpetas, AKillAtEveryStepOfTheSwapLosesNothing) {
  const Antigua a{true, true, true, true, 40, 12};
  const QString modelo = raiz.filePath(QStringLiteral("modelo"));
  QDir().mkpath(modelo);
  creaAntigua(modelo, plantillas(), a);
  const QVector<QVariantMap> asignom = filas(QDir(modelo).filePath("ASIGNOM.DBF"));
  const QVector<QVariantMap> evaldate = filas(QDir(modelo).filePath("EVALDATE.DBF"));

  int muertes = 0;
  for (int paso = 1; paso < 100; ++paso) {
    SCOPED_TRACE(paso);
    QDir(p.PathDatos).removeRecursively();
    QDir().mkpath(p.PathDatos);
    for (const QString& f : QDir(modelo).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(QDir(modelo).filePath(f), QDir(p.PathDatos).filePath(f)));

    // Every step of both rebuilds, counted across the run.
    const int estado = enProceso([&] {
      int visto = 0;
      ActualizaEstructuras(p, [&](int) {
        if (++visto == paso) ::raise(SIGKILL);
      });
    });
    if (WIFEXITED(estado)) {
      ASSERT_EQ(WEXITSTATUS(estado), 0);
      break;  // every step has been tried
    }
    ASSERT_TRUE(WIFSIGNALED(estado));
    ++muertes;
    ActualizaEstructuras(p);
    compruebaActualizada(p.PathDatos, a, asignom, evaldate);
    if (HasFailure()) return;
  }
  EXPECT_GE(muertes, 16);  // two rebuilds of three files each, each several steps
}

TEST_F(Carpetas, AKillAtRandomMomentsLosesNothing) {
  const Antigua a{true, true, true, true, 1200, 400};
  const QString modelo = raiz.filePath(QStringLiteral("modelo"));
  QDir().mkpath(modelo);
  creaAntigua(modelo, plantillas(), a);
  const QVector<QVariantMap> asignom = filas(QDir(modelo).filePath("ASIGNOM.DBF"));
  const QVector<QVariantMap> evaldate = filas(QDir(modelo).filePath("EVALDATE.DBF"));
  auto copiaModelo = [&] {
    QDir(p.PathDatos).removeRecursively();
    QDir().mkpath(p.PathDatos);
    for (const QString& f : QDir(modelo).entryList(QDir::Files))
      QFile::copy(QDir(modelo).filePath(f), QDir(p.PathDatos).filePath(f));
  };

  // How long a whole upgrade takes here: the kills fall anywhere inside it.
  copiaModelo();
  QElapsedTimer reloj;
  reloj.start();
  ActualizaEstructuras(p);
  const qint64 duracion = std::max<qint64>(reloj.nsecsElapsed() / 1000, 1000);

  std::mt19937 azar(20260108);
  int muertes = 0, terminadas = 0;
  for (int vuelta = 0; vuelta < 50; ++vuelta) {
    SCOPED_TRACE(vuelta);
    copiaModelo();
    // Now and then the run that picks up after a kill is killed too.
    for (int intento = 0; intento < (vuelta % 3 == 0 ? 2 : 1); ++intento) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        try {
          ActualizaEstructuras(p);
        } catch (...) {
          ::_exit(3);
        }
        ::_exit(0);
      }
      ::usleep(useconds_t(std::uniform_int_distribution<qint64>(0, duracion * 11 / 10)(azar)));
      ::kill(pid, SIGKILL);
      int estado = 0;
      ::waitpid(pid, &estado, 0);
      if (WIFSIGNALED(estado))
        ++muertes;
      else {
        ASSERT_EQ(WEXITSTATUS(estado), 0);
        ++terminadas;
      }
    }
    ActualizaEstructuras(p);
    compruebaActualizada(p.PathDatos, a, asignom, evaldate);
    if (HasFailure()) return;
  }
  RecordProperty("killed", muertes);
  RecordProperty("finished", terminadas);
  EXPECT_GE(muertes, 25);
}

// Another workstation appends to a table, opening and closing it for every row, while this one
// rebuilds it again and again, pausing at every step of the swap as a slow network share does.
// Every row the other workstation was told it appended must be in the table afterwards.
TEST_F(Carpetas, RowsAppendedElsewhereDuringASwapAreNeverLost) {
  creaAntigua(p.PathDatos, plantillas(), {true, true, true, true, 30, 5});
  const QString asignom = datos("ASIGNOM");
  const QString hechas = raiz.filePath(QStringLiteral("anadidas.txt"));
  const QString alto = raiz.filePath(QStringLiteral("alto"));

  const pid_t otro = ::fork();
  if (otro == 0) {
    QFile diario(hechas);
    if (!diario.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) ::_exit(4);
    for (int k = 0x8000; k <= 0xFFFF && !QFile::exists(alto);) {
      const QString cod = QString::number(k, 16).toUpper();
      try {
        auto t = Table::open(asignom, {OpenMode::Shared});
        Record r = t->blank();
        r.setValue("COD", cod);
        r.setValue("ASIGNATURA", QStringLiteral("Añadida en otro puesto"));
        t->append(r);
      } catch (const tav::dbf::DbfError&) {
        ::usleep(500);  // in use, or between its files: try again
        continue;
      }
      diario.write((cod + '\n').toLatin1());
      ++k;
    }
    ::_exit(0);
  }

  QVector<FieldDef> campos = Table::open(asignom, {OpenMode::ReadOnly})->fields();
  int hechasAqui = 0;
  QElapsedTimer reloj;
  reloj.start();
  // Twelve rebuilds, however often the other side has the table open when one starts (the bound
  // only ends a run that can never rebuild, long after a busy machine has made the twelve).
  while (hechasAqui < 12 && reloj.elapsed() < 300000) {
    campos[2].length = 40 + hechasAqui % 2;  // a real change of structure every time
    const int pausa = hechasAqui % 3 == 0 ? 300 : 40;
    try {
      ReconstruyeTabla(asignom, campos, {}, [&](int) { QThread::msleep(pausa); });
      ++hechasAqui;
    } catch (const tav::dbf::DbfError& e) {
      ASSERT_EQ(e.kind(), tav::dbf::ErrorKind::InUse) << e.what();  // open on the other side
      QThread::msleep(5);
    }
  }
  QFile(alto).open(QIODevice::WriteOnly);
  int estado = 0;
  ::waitpid(otro, &estado, 0);
  ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);

  QSet<QString> enTabla;
  for (const QVariantMap& f : filas(asignom)) enTabla.insert(f.value("COD").toString());
  const QList<QByteArray> anadidas = contenido(hechas).split('\n');
  int perdidas = 0, total = 0;
  for (const QByteArray& c : anadidas) {
    if (c.isEmpty()) continue;
    ++total;
    if (!enTabla.contains(QString::fromLatin1(c))) ++perdidas;
  }
  RecordProperty("appended", total);
  RecordProperty("rebuilds", hechasAqui);
  EXPECT_GE(hechasAqui, 12);
  EXPECT_GE(total, 50);
  EXPECT_EQ(perdidas, 0) << "of " << total;
  EXPECT_EQ(problemaIndice(asignom), QString());
  EXPECT_EQ(restos(p.PathDatos), QStringList());
}

TEST_F(Carpetas, AHalfBuiltCopyIsDiscardedAndTheTableRebuiltAgain) {
  creaAntigua(p.PathDatos, plantillas(), {});
  const QVector<QVariantMap> asignom = filas(datos("ASIGNOM")), evaldate = filas(datos("EVALDATE"));
  // A staging folder without its completion mark, as a kill during the copy leaves it.
  const QString nuevo = QDir(p.PathDatos).filePath("ASIGNOM.NUEVO");
  QDir().mkpath(nuevo);
  Table::create(QDir(nuevo).filePath("ASIGNOM.DBF"), definicion("ASIGNOM"));
  ActualizaEstructuras(p);
  compruebaActualizada(p.PathDatos, {}, asignom, evaldate);
}

// A pack killed before its swap leaves its scratch copies beside the table: start-up removes
// them and keeps the table as it was.
TEST_F(Carpetas, ScratchFilesOfAKilledPackAreRemovedAtStart) {
  creaAntigua(p.PathDatos, plantillas(), {});
  const QVector<QVariantMap> asignom = filas(datos("ASIGNOM"));
  const QString base = datos("ASIGNOM").chopped(4);
  for (const char* ext : {".DBF", ".MDX"})
    ASSERT_TRUE(QFile::copy(base + ext, base + ext + ".tmp")) << ext;
  PreparaCarpeta(p.PathDatos, tav::common::FolderKind::Data, {});
  for (const char* ext : {".DBF", ".MDX"})
    EXPECT_FALSE(QFile::exists(base + ext + ".tmp")) << ext;
  EXPECT_EQ(filas(datos("ASIGNOM")), asignom);
}

TEST_F(Carpetas, AnEmptyLockFileLeftByAKilledRunIsTakenOverAtOnce) {
  creaAntigua(p.PathDatos, plantillas(), {});
  const QVector<QVariantMap> asignom = filas(datos("ASIGNOM")), evaldate = filas(datos("EVALDATE"));
  // A run killed between making its lock file and writing who it is leaves it empty.
  QFile lock(QDir(p.PathDatos).filePath("ESTRUCT.LCK"));
  ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
  lock.setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime);
  lock.close();
  QElapsedTimer reloj;
  reloj.start();
  ActualizaEstructuras(p);
  EXPECT_LT(reloj.elapsed(), 5000);  // not waited for as another workstation's
  compruebaActualizada(p.PathDatos, {}, asignom, evaldate);
  EXPECT_FALSE(QFile::exists(QDir(p.PathDatos).filePath("ESTRUCT.LCK")));
}

// Whether another workstation (a process of its own) finds the lock file `ruta` held.
bool TomadoParaOtroPuesto(const QString& ruta) {
  const pid_t hijo = ::fork();
  if (hijo == 0) {
    tav::core::FileLock otro(ruta);
    ::_exit(otro.tryLock(0) == tav::core::FileLock::Result::Busy ? 0 : 1);
  }
  int estado = -1;
  ::waitpid(hijo, &estado, 0);
  return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

// What is planted at a lock file's name is moved aside as it was (a folder with what it holds, a
// link still leading where it led, a pipe), never followed nor opened, and the lock is really
// taken: another workstation finds it held while the work runs. Both locks, each by its own way
// in: the folder's (ESTRUCT.LCK), held while a folder is prepared, and the year's opening
// (ABRIR.LCK), held while the year is put right.
TEST_F(Carpetas, WhatIsAtALockFilesNameIsSetAsideAsItWasAndTheLockIsReallyHeld) {
  QTemporaryDir fuera;
  const QString ajeno = fuera.filePath("ajeno");
  {
    QFile f(ajeno);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("de otro") == 7);
  }
  const struct {
    const char* caso;
    std::function<bool(const QString&)> planta, comoEstaba;
  } casos[] = {
      {"a folder with something in it",
       [](const QString& r) { return QDir().mkpath(r + "/dentro"); },
       [](const QString& r) { return QFileInfo(r + "/dentro").isDir(); }},
      {"a link to a file outside", [&](const QString& r) { return QFile::link(ajeno, r); },
       [&](const QString& r) { return QFileInfo(r).symLinkTarget() == ajeno; }},
      {"a pipe",
       [](const QString& r) { return ::mkfifo(QFile::encodeName(r).constData(), 0666) == 0; },
       [](const QString& r) {
         struct stat st {};
         return ::lstat(QFile::encodeName(r).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
       }},
  };
  const QString estruct = QDir(p.PathDatos).filePath("ESTRUCT.LCK");
  const QString abrir = QDir(CarpetaTrabajosPendientes(p.PathDatos)).filePath("ABRIR.LCK");
  ASSERT_TRUE(QDir().mkpath(CarpetaTrabajosPendientes(p.PathDatos)));
  // The year's preparations run under its opening's lock: one looks at it from outside.
  bool aperturaTomada = false;
  p.Formularios.antesDeAbrirAno([&](ContextoPrincipal&) {
    aperturaTomada = TomadoParaOtroPuesto(abrir);
    return QStringList();
  });
  const struct {
    QString lock;
    // Takes the lock its own way and tells what it said, and whether it was held meanwhile.
    std::function<QString(bool& tomado)> toma;
  } locks[] = {
      {estruct,
       [&](bool& tomado) {
         const BloqueoCarpeta bloqueo(p.PathDatos);
         tomado = TomadoParaOtroPuesto(estruct);
         return bloqueo.Apartado();
       }},
      {abrir,
       [&](bool& tomado) {
         aperturaTomada = false;
         const auto ano = PreparaAno(p, p.PathDatos, p.PathFotos, nullptr);
         tomado = aperturaTomada;
         return ano ? ano->Hecho.join(" | ") : QStringLiteral("(the year did not open)");
       }},
  };
  for (const auto& l : locks)
    for (const auto& c : casos) {
      SCOPED_TRACE(QFileInfo(l.lock).fileName().toStdString() + ", " + c.caso);
      ASSERT_TRUE(c.planta(l.lock));
      bool tomado = false;
      const QString dicho = l.toma(tomado);
      EXPECT_TRUE(tomado);
      const QString apartado = l.lock + ".APARTADO";
      EXPECT_TRUE(dicho.contains(QDir::toNativeSeparators(l.lock) + " ") &&
                  dicho.contains(QDir::toNativeSeparators(apartado)))
          << dicho.toStdString();
      EXPECT_TRUE(c.comoEstaba(apartado));
      EXPECT_FALSE(QFileInfo::exists(l.lock) || QFileInfo(l.lock).isSymLink());
      // Let go, the lock is taken again with nothing to say.
      bool otraVez = false;
      EXPECT_EQ(l.toma(otraVez), QString());
      EXPECT_TRUE(otraVez);
      ASSERT_TRUE(QFile::remove(apartado) || QDir(apartado).removeRecursively());
    }
  EXPECT_EQ(tav::core::readPlainFile(ajeno), QByteArray("de otro"));
}

// ---------------------------------------------------------------------------------------------
// The school in CENTROS

TEST_F(Carpetas, RegistersTheSchoolUnderItsOwnLetter) {
  const QString largo =
      QStringLiteral("Instituto de Educación Secundaria Número Uno de Villanueva");  // > 30
  const struct {
    const char* caso;
    QVector<QPair<QString, QString>> lista;  // letter, name
    QString nombre;                          // CENTRO.NOMBRE
    QString letra;                           // the school's letter afterwards
    int filas;                               // rows of CENTROS afterwards
  } casos[] = {
      {"same name keeps its letter", {{"A", "IES UNO"}, {"B", "IES DOS"}}, "IES DOS", "B", 2},
      {"trailing blanks", {{"A", "IES UNO"}}, "IES UNO    ", "A", 1},
      {"leading blanks", {{"A", "IES UNO"}}, "  IES UNO", "A", 1},
      {"A, B and D used: C", {{"A", "UNO"}, {"B", "DOS"}, {"D", "CUATRO"}}, "TRES", "C", 4},
      {"an empty list: A", {}, "IES UNO", "A", 1},
      {"a long name is found by its cut copy",
       {{"A", "UNO"}, {"B", largo.left(30)}},
       largo,
       "B",
       2},
      {"a long name is registered cut", {{"A", "UNO"}}, largo, "B", 2},
      {"a school without a name is not registered", {{"A", "UNO"}}, "", "", 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    sink->messages.clear();
    Table::create(datos("CENTRO"), definicion("CENTRO"));
    anade(datos("CENTRO"), {{{"NOMBRE", c.nombre}}});
    const QString centros = p.PathPrograma + "CENTROS.DBF";
    Table::create(centros, definicion("CENTROS", FolderKind::Program));
    for (const auto& [letra, nombre] : c.lista)
      anade(centros, {{{"ID_CENTRO", letra}, {"NOMBRE", nombre}}});

    // Every start registers again: the list must not grow.
    for (int arranque = 0; arranque < 3; ++arranque) RegistraCentro(p, nullptr);
    const QVector<QVariantMap> lista = filas(centros);
    EXPECT_EQ(lista.size(), c.filas);
    QString letra;
    for (const QVariantMap& m : lista)
      if (m["NOMBRE"].toString() == c.nombre.trimmed().left(30).trimmed())
        letra = m["ID_CENTRO"].toString();
    EXPECT_EQ(letra, c.letra);
    EXPECT_TRUE(sink->messages.isEmpty());
    EXPECT_EQ(problemaIndice(centros), QString());
  }
}

TEST_F(Carpetas, WithAllTwentySixLettersTakenNothingIsRegisteredAndTheUserIsTold) {
  Table::create(datos("CENTRO"), definicion("CENTRO"));
  anade(datos("CENTRO"), {{{"NOMBRE", "IES NUEVO"}}});
  const QString centros = p.PathPrograma + "CENTROS.DBF";
  Table::create(centros, definicion("CENTROS", FolderKind::Program));
  for (QChar l = u'A'; l <= u'Z'; l = QChar(l.unicode() + 1))
    anade(centros, {{{"ID_CENTRO", QString(l)}, {"NOMBRE", QStringLiteral("CENTRO %1").arg(l)}}});
  const QByteArray antes = contenido(centros);

  RegistraCentro(p, nullptr);
  EXPECT_EQ(contenido(centros), antes);
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_TRUE(sink->messages[0].text.contains("IES NUEVO")) << sink->messages[0].text.toStdString();
  EXPECT_TRUE(sink->messages[0].text.contains("26 letras")) << sink->messages[0].text.toStdString();
}

// ---------------------------------------------------------------------------------------------
// Scratch-table templates

TEST_F(Carpetas, CopiesTheScratchTemplatesIntoTheWorkstationFolder) {
  auto escribe = [](const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datos);
  };
  escribe(plantillas() + "/TEMPNOT.DBF", "nuevo dbf");
  escribe(plantillas() + "/tempnot.mdx", "nuevo mdx");
  escribe(plantillas() + "/TempAlu.dbt", "memo");
  escribe(plantillas() + "/ALUMNOS.DBF", "no es una plantilla temporal");
  escribe(plantillas() + "/XTEMP.DBF", "tampoco");

  CopiaPlantillasTemporales(p);  // the workstation folder is made when missing
  EXPECT_EQ(QDir(p.PathTerminal).entryList(QDir::Files, QDir::Name),
            QStringList({"TEMPNOT.DBF", "TempAlu.dbt", "tempnot.mdx"}));

  escribe(p.PathTerminal + "/TEMPNOT.DBF", "restos de la sesión anterior");
  CopiaPlantillasTemporales(p);
  EXPECT_EQ(contenido(p.PathTerminal + "/TEMPNOT.DBF"), "nuevo dbf");
}

// ---------------------------------------------------------------------------------------------
// The record-number store and SOLIC.DAT

TEST_F(Carpetas, RebuildsTheRecordNumberStoreWhenAFileIsMissing) {
  const struct {
    const char* caso;
    QStringList alumnos;
    const char* almacen;  // "" none, "dbf" EXPED.DBF alone, "ambos" a whole store with rows 5 and 6
    QVector<QPair<QString, bool>> filas;
  } casos[] = {
      {"no pupils", {}, "", {{"1", true}}},
      {"highest compared as a number", {"9", "10", "2"}, "", {{"11", true}}},
      {"blank record numbers are skipped", {"7", ""}, "", {{"8", true}}},
      {"EXPED.DBF without EXPED.MDX", {"120", "99"}, "dbf", {{"121", true}}},
      {"a whole store is left alone", {"120"}, "ambos", {{"5", false}, {"6", true}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QDir(p.PathDatos).removeRecursively();
    QDir().mkpath(p.PathDatos);
    Table::create(datos("ALUMNOS"), definicion("ALUMNOS"));
    {
      auto t = Table::open(datos("ALUMNOS"), {OpenMode::Exclusive});
      for (const QString& e : c.alumnos) {
        Record r = t->blank();
        r.setValue("EXPED", e);
        t->append(r);
      }
    }
    if (QLatin1String(c.almacen) == QLatin1String("dbf")) {
      TableDef sinIndice = definicion("EXPED");
      sinIndice.tags.clear();
      Table::create(datos("EXPED"), sinIndice);
      anade(datos("EXPED"),
            {{{"EXPED", "3"}, {"ULTIMO", true}}, {{"EXPED", "1"}, {"ULTIMO", false}}});
    } else if (QLatin1String(c.almacen) == QLatin1String("ambos")) {
      Table::create(datos("EXPED"), definicion("EXPED"));
      anade(datos("EXPED"),
            {{{"EXPED", "5"}, {"ULTIMO", false}}, {{"EXPED", "6"}, {"ULTIMO", true}}});
    }
    CompruebaAlmacenExpedientes(p);
    QVector<QPair<QString, bool>> hay;
    for (const QVariantMap& m : filas(datos("EXPED")))
      hay << qMakePair(m["EXPED"].toString(), m["ULTIMO"].toBool());
    EXPECT_EQ(hay, c.filas);
    EXPECT_EQ(indices(datos("EXPED")), QStringList({"EXPED=EXPED u0 d0"}));
    EXPECT_EQ(problemaIndice(datos("EXPED")), QString());
    EXPECT_EQ(restos(p.PathDatos), QStringList());
  }
}

TEST_F(Carpetas, ARecordNumberThatIsNotAWholeNumberIsSkippedWhenTheStoreIsCreated) {
  Table::create(datos("ALUMNOS"), definicion("ALUMNOS"));
  anade(datos("ALUMNOS"), {{{"EXPED", "12"}}, {{"EXPED", "12A"}}});
  CompruebaAlmacenExpedientes(p);
  auto t = Table::open(datos("EXPED"), {tav::dbf::OpenMode::ReadOnly});
  ASSERT_EQ(t->recordCount(), 1u);
  EXPECT_EQ(t->read(1).value("EXPED").toString().trimmed(), "13");
  EXPECT_TRUE(t->read(1).value("ULTIMO").toBool());
  EXPECT_EQ(restos(p.PathDatos), QStringList());
}

TEST_F(Carpetas, WritesSolicDatWhenMissing) {
  const struct {
    const char* caso;
    QVector<int> numeros;
    QByteArray esperado;
  } casos[] = {
      {"no applications", {}, QByteArray(8, '\0')},
      {"the highest number", {5, 300, 42}, QByteArray::fromHex("2c01000000000000")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QFile::remove(QDir(p.PathDatos).filePath("SOLIC.DAT"));
    Table::create(datos("PETICION"), definicion("PETICION"));
    for (int n : c.numeros) anade(datos("PETICION"), {{{"NUMERO", n}}});
    CompruebaFicheroSolic(p);
    EXPECT_EQ(contenido(QDir(p.PathDatos).filePath("SOLIC.DAT")), c.esperado);
  }
  // An existing file, whatever it holds, is left as it is.
  anade(datos("PETICION"), {{{"NUMERO", 999}}});
  CompruebaFicheroSolic(p);
  EXPECT_EQ(contenido(QDir(p.PathDatos).filePath("SOLIC.DAT")),
            QByteArray::fromHex("2c01000000000000"));
}

// A folder at the name cannot be replaced: the error names the file as the school knows it and
// says what to do, which is only to take the folder away (the start makes the file, not the
// user), and nothing is written (the start shows it and goes on).
TEST_F(Carpetas, AFolderAtSolicDatIsToldAndNothingIsWritten) {
  Table::create(datos("PETICION"), definicion("PETICION"));
  ASSERT_TRUE(QDir().mkpath(QDir(p.PathDatos).filePath("SOLIC.DAT/dentro")));
  try {
    CompruebaFicheroSolic(p);
    FAIL() << "no error";
  } catch (const tav::core::NotAPlainFileError& e) {
    EXPECT_EQ(e.message(),
              "No se usa el fichero C:\\TAVDATOS\\C2025\\SOLIC.DAT: en su lugar hay una carpeta. "
              "Bórrela: el programa creará el fichero la próxima vez que se inicie.");
  }
  EXPECT_TRUE(QFileInfo(QDir(p.PathDatos).filePath("SOLIC.DAT/dentro")).isDir());
  EXPECT_EQ(QDir(p.PathDatos).entryList({"*SOLIC*"}, QDir::Files | QDir::Hidden), QStringList());

  // The folder taken away, the next start makes the file, as the message says.
  ASSERT_TRUE(QDir(QDir(p.PathDatos).filePath("SOLIC.DAT")).removeRecursively());
  CompruebaFicheroSolic(p);
  EXPECT_EQ(contenido(QDir(p.PathDatos).filePath("SOLIC.DAT")), QByteArray(8, '\0'));
}

// Whatever else than the file is at its name (a link planted by whoever writes the data folder,
// leading outside or nowhere, or a pipe) is replaced by the file, never written through: nothing
// outside is made or changed.
TEST_F(Carpetas, ALinkOrAPipeAtSolicDatIsReplacedNeverWrittenThrough) {
  Table::create(datos("PETICION"), definicion("PETICION"));
  anade(datos("PETICION"), {{{"NUMERO", 7}}});
  QTemporaryDir fuera;
  {
    QFile f(fuera.filePath("ajeno"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ajeno");
  }
  const QString solic = QDir(p.PathDatos).filePath("SOLIC.DAT");
  const struct {
    const char* caso;
    std::function<bool()> planta;
  } casos[] = {
      {"a link to a file outside", [&] { return QFile::link(fuera.filePath("ajeno"), solic); }},
      {"a link to a free name outside",
       [&] { return QFile::link(fuera.filePath("nuevo"), solic); }},
      {"a pipe", [&] { return ::mkfifo(QFile::encodeName(solic).constData(), 0666) == 0; }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QFile::remove(solic);
    ASSERT_TRUE(c.planta());
    sink->messages.clear();
    EXPECT_EQ(tavtest::EnProcesoConPlazo([&] {
                CompruebaFicheroSolic(p);
                return true;
              }),
              0);
    EXPECT_FALSE(QFileInfo(solic).isSymLink());
    EXPECT_EQ(contenido(solic), QByteArray::fromHex("0700000000000000"));
  }
  EXPECT_EQ(QDir(fuera.path()).entryList(QDir::Files), QStringList{"ajeno"});
  EXPECT_EQ(contenido(fuera.filePath("ajeno")), "ajeno");
}

// The start-up reads only the definitions of the tables the login opens: each read alone gives
// the catalogue's tags, and a name without a definition is refused rather than passed over.
TEST(DefinicionesSueltas, EachReadAloneGivesTheCatalogueTags) {
  using namespace tav::common;
  const QVector<TIndexList> catalogo = LoadIndexes();
  ASSERT_FALSE(catalogo.isEmpty());
  for (const TIndexList& e : catalogo) {
    const TableSchema t = loadTableSchema(e.tabla.toLower(), e.carpeta);
    EXPECT_EQ(t.name, e.tabla);
    ASSERT_EQ(t.def.tags.size(), e.tags.size()) << e.tabla.toStdString();
    for (qsizetype i = 0; i < e.tags.size(); ++i)
      EXPECT_EQ(t.def.tags[i].expression, e.tags[i].expression) << e.tabla.toStdString();
  }
  EXPECT_THROW(loadTableSchema(QStringLiteral("CONFIGUR"), FolderKind::Data), SchemaError);
  QTemporaryDir carpeta;
  EXPECT_THROW(PreparaCarpeta(carpeta.path(), FolderKind::Data, {QStringLiteral("NOEXISTE")}),
               SchemaError);
}

}  // namespace
