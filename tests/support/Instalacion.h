#pragma once
// The one temporary installation of the tests: a root folder of its own laid out as the program
// lays it out (the program folder, the workstation folder C:\TAV32P, a school year's data folder
// C:\TAVDATOS\C2025 with its photographs), the shared context `p` pointed at it, its side effects
// recorded (ServiciosGrabados) and message boxes recorded instead of shown. Tables are made from
// the built-in definitions; the built report templates and the template folder `dbrefer` are
// copied in by the tests that need them.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

#include "BuildFolders.h"
#include "ServiciosGrabados.h"
#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "dbf/Table.h"
#include "ui/MessageBox.h"

namespace tavtest {

// What the build leaves in its program folder: the report templates and the folder `dbrefer`.
inline const QString kProgramaConstruido = tavtest::binaryDir() + "/programa";

// Copies every file of `origen`, its subfolders included, into `destino`.
inline void copiarCarpeta(const QString& origen, const QString& destino) {
  QDirIterator it(origen, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    const QString copia = QDir(destino).filePath(QDir(origen).relativeFilePath(f));
    QDir().mkpath(QFileInfo(copia).path());
    QFile::remove(copia);
    EXPECT_TRUE(QFile::copy(f, copia)) << copia.toStdString();
  }
}

// The live rows of the table at `file` in stored order, text without trailing blanks.
inline QList<QVariantMap> rowsOf(const QString& file) {
  QList<QVariantMap> out;
  auto t = tav::dbf::Table::open(file, {tav::dbf::OpenMode::ReadOnly});
  for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
    const auto r = t->read(n);
    if (r.isDeleted()) continue;
    QVariantMap m;
    for (int i = 0; i < t->fields().size(); ++i) {
      QVariant v = r.value(i);
      if (v.typeId() == QMetaType::QString) v = v.toString().trimmed();
      m[t->fields()[i].name] = v;
    }
    out << m;
  }
  return out;
}

// The installation, for a test that needs several of them; Instalacion below is the fixture.
class InstalacionTemporal {
 public:
  using FolderKind = tav::common::FolderKind;

  static inline const QString kRutaTerminal = QStringLiteral("C:\\TAV32P");
  static inline const QString kRutaDatos = QStringLiteral("C:\\TAVDATOS\\C2025");

  InstalacionTemporal() : p(tav::core::InstallRoot(raiz.path())) {
    uitest::ensureApplication();
    sink = std::make_unique<tav::ui::MessageSink>();
    apuntar(p);
    p.IdCentro = QStringLiteral("A");
    p.Ano = 2025;
  }
  virtual ~InstalacionTemporal() = default;

  // Points a context on this root at the installation's folders (made when missing), as the
  // start-up does for the current year, and its named databases at them.
  void apuntar(tav::common::ContextoPrincipal& c) const {
    c.PathPrograma = c.Raiz.programFolder() + QLatin1Char('/');
    c.PathTerminal = c.Raiz.hostPath(kRutaTerminal, tav::core::InstallRoot::Parents::Create);
    c.PathDatos = c.Raiz.hostPath(kRutaDatos, tav::core::InstallRoot::Parents::Create);
    c.PathFotos = c.PathDatos + QStringLiteral("/Fotos");
    c.PathRegistro = c.PathPrograma + QStringLiteral("Registro");
    for (const QString& d :
         {c.PathPrograma, c.PathTerminal, c.PathDatos, c.PathFotos, c.PathRegistro})
      QDir().mkpath(d);
    c.ApuntarBases();
  }

  // The report templates of the build, into the program folder.
  void copiarPlantillas() const {
    for (const QString& f :
         QDir(kProgramaConstruido).entryList({QStringLiteral("*.TLD")}, QDir::Files))
      QFile::copy(QDir(kProgramaConstruido).filePath(f), p.PathPrograma + f);
  }
  // The template folder `dbrefer` of the build, into the program folder; returns where it went.
  QString copiarDbrefer() const {
    const QString dbrefer = p.PathPrograma + QStringLiteral("dbrefer");
    copiarCarpeta(kProgramaConstruido + QStringLiteral("/dbrefer"), dbrefer);
    return dbrefer;
  }

  QString folder(FolderKind kind) const {
    switch (kind) {
      case FolderKind::Workstation:
        return p.PathTerminal;
      case FolderKind::Program:
        return p.PathPrograma;
      case FolderKind::Photos:
        return p.PathFotos;
      case FolderKind::Register:
        return p.PathRegistro;
      case FolderKind::Data:
        break;
    }
    return p.PathDatos;
  }
  QString path(const QString& table, FolderKind kind = FolderKind::Data) const {
    return QDir(folder(kind)).filePath(table + QStringLiteral(".DBF"));
  }

  // An empty table as the definitions describe it.
  void create(const QString& table, FolderKind kind = FolderKind::Data) const {
    static const auto tables = tav::common::loadTableSchemas();
    const auto* schema = tav::common::findTable(tables, table, kind);
    ASSERT_NE(schema, nullptr) << table.toStdString();
    tav::dbf::Table::create(path(table, kind), schema->def);
  }

  // One row appended straight to the table.
  void row(const QString& table, const QVariantMap& values,
           FolderKind kind = FolderKind::Data) const {
    auto t = tav::dbf::Table::open(path(table, kind));
    auto r = t->blank();
    for (auto it = values.begin(); it != values.end(); ++it) r.setValue(it.key(), it.value());
    t->append(r);
  }

  // The live rows in stored order, text without trailing blanks.
  QList<QVariantMap> rows(const QString& table, FolderKind kind = FolderKind::Data) const {
    return rowsOf(path(table, kind));
  }
  QStringList column(const QString& table, const QString& field,
                     FolderKind kind = FolderKind::Data) const {
    QStringList out;
    for (const auto& r : rows(table, kind)) out << r.value(field).toString();
    return out;
  }

  // A school year registered in CONFIGUR of the workstation folder (the table made when missing):
  // its year, centre, stored data folder and whether it is the current one; `otros` fills more.
  void registrarCurso(int ano, const QString& centro, const QString& rutaDatos, bool actual = false,
                      QVariantMap otros = {}) const {
    if (!tav::dbf::Table::exists(path(QStringLiteral("CONFIGUR"), FolderKind::Workstation)))
      create(QStringLiteral("CONFIGUR"), FolderKind::Workstation);
    otros[QStringLiteral("ANO")] = ano;
    otros[QStringLiteral("ID_CENTRO")] = centro;
    otros[QStringLiteral("ANO_CENTRO")] = QString::number(ano) + centro;
    otros[QStringLiteral("PATHDATOS")] = rutaDatos;
    otros[QStringLiteral("ACTUAL")] = actual;
    row(QStringLiteral("CONFIGUR"), otros, FolderKind::Workstation);
  }

  // A school year of `centro` stored as C:\TAV\<centre><year> and registered in CONFIGUR, its
  // folder holding ALUMNOS with pupils of these record numbers (added to those it has, the year
  // registered once). Returns the folder's host path.
  QString cursoConAlumnos(int ano, const QString& centro, const QStringList& expedientes) const {
    const QString guardada = QStringLiteral("C:\\TAV\\%1%2").arg(centro).arg(ano);
    const QString carpeta = p.Raiz.hostPath(guardada, tav::core::InstallRoot::Parents::Create);
    QDir().mkpath(carpeta);
    const QString alumnos = QDir(carpeta).filePath(QStringLiteral("ALUMNOS.DBF"));
    if (!tav::dbf::Table::exists(alumnos)) {
      static const auto tables = tav::common::loadTableSchemas();
      tav::dbf::Table::create(
          alumnos,
          tav::common::findTable(tables, QStringLiteral("ALUMNOS"), FolderKind::Data)->def);
      registrarCurso(ano, centro, guardada);
    }
    auto t = tav::dbf::Table::open(alumnos, {tav::dbf::OpenMode::Exclusive});
    for (const QString& e : expedientes) {
      auto r = t->blank();
      r.setValue(QStringLiteral("EXPED"), e);
      t->append(r);
    }
    return carpeta;
  }

  QStringList messages() const {
    QStringList out;
    for (const auto& m : sink->messages) out << m.text;
    return out;
  }

  QTemporaryDir raiz;
  tav::common::ContextoPrincipal p;
  ServiciosGrabados& servicios = ServiciosGrabados::en(p);
  std::unique_ptr<tav::ui::MessageSink> sink;
};

// The fixture of every test that needs an installation.
class Instalacion : public ::testing::Test, public InstalacionTemporal {
 protected:
  void SetUp() override {}
};

}  // namespace tavtest
