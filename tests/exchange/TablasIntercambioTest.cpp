// The exchange tables of the group organiser and the timetable generator: the rows of every
// exported table, the warning on shared group abbreviations, the folder kept to its owner, and
// the import: its summary, the pupils' keys rebuilt, and a teacher table it cannot use changing
// nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Instalacion.h"
#include "common/ClavesAlumno.h"
#include "core/UserError.h"
#include "dbf/Table.h"
#include "exchange/TExportarDatos.h"
#include "exchange/TImportarAlumnos.h"
#include "exchange/TablasIntercambio.h"
#include "ui/MessageBox.h"

using namespace tav::exchange;
using tav::dbf::FieldDef;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class TablasIntercambio : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t :
         {"ASIGNOM", "ASIGCUR", "ALUMNOS", "ALUMASG", "PROFESOR", "DPTOS", "LOCALES", "PROFASIG"})
      create(u(t));
  }
  void alumno(const char* exped, const char* turno, const char* nivel, const char* curso,
              const char* grupo, const char* ap1) {
    tav::common::ValoresAlumno v{u(turno), u(nivel), u(curso), u(grupo), u(ap1), u("X"), u("Y")};
    const auto k = tav::common::ClavesAlumno::De(v);
    row(u("ALUMNOS"), {{u("EXPED"), u(exped)},
                       {u("TURNO"), v.Turno},
                       {u("NIVEL"), v.Nivel},
                       {u("CURSO"), v.Curso},
                       {u("GRUPO"), v.Grupo},
                       {u("APELLIDO1"), v.Apellido1},
                       {u("APELLIDO2"), v.Apellido2},
                       {u("NOMBRE"), v.Nombre},
                       {u("TNCG"), k.TNCG},
                       {u("TNCGAAN"), k.TNCGAAN},
                       {u("AAN"), k.AAN}});
  }
  QString carpeta() const { return p.PathTerminal; }
  QList<QVariantMap> exportada(const char* tabla) const {
    return tavtest::rowsOf(QDir(carpeta()).filePath(u(tabla) + u(".DBF")));
  }
  // "A|B|C" of the chosen fields of every row.
  QStringList filas(const char* tabla, const QStringList& campos) const {
    QStringList out;
    for (const QVariantMap& r : exportada(tabla)) {
      QStringList v;
      for (const QString& c : campos) v << r.value(c).toString();
      out << v.join(u("|"));
    }
    return out;
  }
  // An exchange table as the tools leave it.
  void dejada(const char* tabla, const QVector<FieldDef>& campos, const QList<QVariantMap>& rows) {
    const QString ruta = QDir(carpeta()).filePath(u(tabla) + u(".DBF"));
    tav::dbf::TableDef def;
    def.fields = campos;
    tav::dbf::Table::create(ruta, def);
    auto t = tav::dbf::Table::open(ruta);
    for (const QVariantMap& v : rows) {
      auto r = t->blank();
      for (auto it = v.begin(); it != v.end(); ++it) r.setValue(it.key(), it.value());
      t->append(r);
    }
  }
};

TEST_F(TablasIntercambio, EveryTableHoldsItsRows) {
  row(u("ASIGNOM"),
      {{u("COD"), u("MAT")}, {u("CODLARGO"), u("MATEM")}, {u("ASIGNATURA"), u("Matemáticas")}});
  row(u("DPTOS"), {{u("CODIGO"), u("CIE")}, {u("DPTO"), u("Ciencias")}});
  row(u("PROFESOR"), {{u("CLAVE"), u("P2")}, {u("NOMBRE"), u("Eva")}, {u("DEPARTAMEN"), u("XX")}});
  row(u("PROFESOR"), {{u("CLAVE"), u("P1")}, {u("NOMBRE"), u("Ana")}, {u("DEPARTAMEN"), u("CIE")}});
  for (const auto& [cod, tipo] : {std::pair{"A1", "1"}, {"A2", "2"}, {"A3", "3"}})
    row(u("LOCALES"), {{u("CODLOCAL"), u(cod)},
                       {u("DESLOCAL"), u("Aula ") + u(cod)},
                       {u("TIPO"), u(tipo)},
                       {u("PUESTOS"), 30}});
  row(u("ASIGCUR"), {{u("COD_NIVEL"), u("ESO")},
                     {u("ID_CURSO"), u("1")},
                     {u("CODASIG"), u("MAT")},
                     {u("NIVCURASIG"), u("ESO1MAT")},
                     {u("HORAS"), 4.5}});
  alumno("10", "D", "ESO", "1", "B", "ZURITA");
  alumno("11", "D", "ESO", "1", "A", "ALBA");
  alumno("12", "D", "ESO", "1", "A", "BLASCO");
  alumno("13", "D", "ESO", "2", "", "CANO");  // a course without a group
  alumno("14", "D", "", "", "", "DIAZ");      // neither
  row(u("ALUMASG"), {{u("EXPED"), u("11")}, {u("ASIG"), u("MAT")}, {u("DIV"), u("a")}});
  row(u("ALUMASG"), {{u("EXPED"), u("11")}, {u("ASIG"), u("ING")}, {u("DIV"), u("b")}});
  row(u("PROFASIG"), {{u("CLAVE"), u("P1")},
                      {u("ASIGNATURA"), u("MAT")},
                      {u("TURNO"), u("D")},
                      {u("NIVEL"), u("ESO")},
                      {u("CURSO"), u("1")},
                      {u("GRUPO"), u("B")},
                      {u("HORAS"), 4.0},
                      {u("SESIONES"), u("LMX")}});
  row(u("PROFASIG"), {{u("CLAVE"), u("P2")},
                      {u("ASIGNATURA"), u("ING")},
                      {u("TURNO"), u("D")},
                      {u("NIVEL"), u("ESO")},
                      {u("CURSO"), u("3")},
                      {u("GRUPO"), u("A")}});

  const QStringList avisos = ExportarTablasIntercambio(p.Bases, carpeta());
  EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u("\n")).toStdString();

  EXPECT_EQ(filas("ASIGNOMT", {u("COD"), u("CODLARGO"), u("NOMBRE")}),
            QStringList{u("MAT|MATEM|Matemáticas")});
  EXPECT_EQ(filas("PROFT", {u("ABREV"), u("NOMBRE"), u("DEPART")}),
            QStringList({u("P1|Ana|Ciencias"), u("P2|Eva|XX")}));
  EXPECT_EQ(filas("AULAT", {u("ABREV"), u("EDIFICIO"), u("MAXALUM")}),
            QStringList({u("A1|1|30"), u("A2|1|30")}));
  EXPECT_EQ(filas("ASIGCURT", {u("NIVEL"), u("CURSO"), u("ASIG"), u("HORAS")}),
            QStringList{u("ESO|1|MAT|4.5")});
  // Pupils in key order, withdrawn or not; groups and courses in order of first appearance.
  EXPECT_EQ(
      filas("ALUMNOST",
            {u("EXPED"), u("NOMBRE"), u("ASIG1"), u("DIV1"), u("ASIG2"), u("DIV2"), u("ASIG3")}),
      QStringList({u("14|DIAZ X, Y|||||"), u("11|ALBA X, Y|MAT|a|ING|b|"), u("12|BLASCO X, Y|||||"),
                   u("10|ZURITA X, Y|||||"), u("13|CANO X, Y|||||")}));
  EXPECT_EQ(filas("GRUPOST", {u("ABREV"), u("NIVEL"), u("CURSO"), u("GRUPO")}),
            QStringList({u("DE1A|ESO|1|A"), u("DE1B|ESO|1|B")}));
  EXPECT_EQ(filas("CURSOST", {u("ABREV"), u("CURSO")}), QStringList({u("DE1|1"), u("DE2|2")}));
  EXPECT_EQ(
      filas("ASIGT", {u("CASIG"), u("CPROF"), u("CGRUP"), u("CAULA"), u("HORAS"), u("SESIONES")}),
      QStringList({u("MAT|P1|DE1B||4|LMX"), u("ING|P2|||0|")}));

  // Nothing of the temporary names is left, and the tables are the user's alone.
  for (const QFileInfo& f : QDir(carpeta()).entryInfoList(QDir::Files))
    EXPECT_FALSE(f.fileName().startsWith(u("~"))) << f.fileName().toStdString();
  EXPECT_EQ(QFile::permissions(QDir(carpeta()).filePath(u("ALUMNOST.DBF"))) &
                (QFileDevice::ReadOther | QFileDevice::ReadGroup),
            QFileDevice::Permissions());
}

TEST_F(TablasIntercambio, SharedAbbreviationsAndLongSubjectListsAreReported) {
  alumno("1", "D", "ESO", "1", "A", "A");
  alumno("2", "D", "EPO", "1", "A", "B");  // D + E + 1 + A as well
  alumno("3", "D", "ESO", "1", "B", "C");
  for (int i = 0; i < 21; ++i)
    row(u("ALUMASG"), {{u("EXPED"), u("3")}, {u("ASIG"), QStringLiteral("S%1").arg(i)}});
  const QStringList avisos = ExportarTablasIntercambio(p.Bases, carpeta());
  ASSERT_EQ(avisos.size(), 3) << avisos.join(u("\n")).toStdString();
  EXPECT_TRUE(avisos.filter(u("21 asignaturas")).size() == 1);
  EXPECT_TRUE(avisos.filter(u("Grupos con la misma abreviatura «DE1A»")).size() == 1);
  EXPECT_TRUE(avisos.filter(u("Cursos con la misma abreviatura «DE1»")).size() == 1);
  EXPECT_EQ(exportada("ALUMNOST").last().value(u("ASIG20")).toString(), u("S19"));
}

TEST_F(TablasIntercambio, ExportStoppedPartWayLeavesThePreviousSetWhole) {
  row(u("ASIGNOM"), {{u("COD"), u("MAT")}});
  ExportarTablasIntercambio(p.Bases, carpeta());
  row(u("ASIGNOM"), {{u("COD"), u("FIS")}});
  tav::dbf::Table::remove(path(u("PROFASIG")));  // the last table cannot be read
  EXPECT_ANY_THROW(ExportarTablasIntercambio(p.Bases, carpeta()));
  EXPECT_EQ(filas("ASIGNOMT", {u("COD")}), QStringList{u("MAT")});
  for (const QFileInfo& f : QDir(carpeta()).entryInfoList(QDir::Files))
    EXPECT_FALSE(f.fileName().startsWith(u("~"))) << f.fileName().toStdString();
}

TEST_F(TablasIntercambio, ScratchFolderIsMadeForItsOwnerAlone) {
  const QString nueva = p.PathTerminal + u("/nuevo");
  p.Bases.setPath(u("TavTerminal"), nueva);
  EXPECT_EQ(CarpetaIntercambio(p.Bases), nueva);
  EXPECT_EQ(QFile::permissions(nueva) &
                ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(TablasIntercambio, ImportSummarisesThenWritesGroupsWithTheirKeys) {
  alumno("1", "D", "ESO", "1", "A", "ALBA");
  alumno("2", "D", "ESO", "1", "A", "BOSCH");
  row(u("ALUMASG"), {{u("EXPED"), u("1")}, {u("ASIG"), u("MAT")}, {u("DIV"), u("a")}});
  row(u("ALUMASG"), {{u("EXPED"), u("2")}, {u("ASIG"), u("MAT")}, {u("DIV"), u("a")}});
  row(u("ASIGNOM"), {{u("COD"), u("MAT")}, {u("ASIGNATURA"), u("Mates")}});
  row(u("PROFESOR"), {{u("CLAVE"), u("P1")}, {u("NOMBRE"), u("Ana")}});
  row(u("ASIGCUR"), {{u("COD_NIVEL"), u("ESO")},
                     {u("ID_CURSO"), u("1")},
                     {u("CODASIG"), u("MAT")},
                     {u("NIV_CUR"), u("ESO1")},
                     {u("NIVCURASIG"), u("ESO1MAT")},
                     {u("HORAS"), 3}});
  QVector<FieldDef> alumnos = {FieldDef::C(u("EXPED"), 20), FieldDef::C(u("GRUPO"), 2),
                               FieldDef::C(u("OPCION"), 1), FieldDef::L(u("REPITE"))};
  for (int n = 1; n <= 20; ++n)
    alumnos << FieldDef::C(QStringLiteral("ASIG%1").arg(n), 4)
            << FieldDef::C(QStringLiteral("DIV%1").arg(n), 1);
  dejada("ALUMNOST", alumnos,
         {{{u("EXPED"), u("1")}, {u("GRUPO"), u("C")}, {u("ASIG1"), u("MAT")}, {u("DIV1"), u("c")}},
          // An empty group changes nothing, not even the divisions.
          {{u("EXPED"), u("2")}, {u("GRUPO"), u("")}, {u("ASIG1"), u("MAT")}, {u("DIV1"), u("c")}},
          {{u("EXPED"), u("99")}, {u("GRUPO"), u("B")}}});
  dejada("ASIGNOMT",
         {FieldDef::C(u("COD"), 4), FieldDef::C(u("CODLARGO"), 8), FieldDef::C(u("NOMBRE"), 40)},
         {{{u("COD"), u("MAT")}, {u("NOMBRE"), u("Matemáticas")}},
          {{u("COD"), u("FIS")}, {u("NOMBRE"), u("Física")}}});
  // The teachers as the export wrote them: ABREV, no CLAVE.
  dejada("PROFT",
         {FieldDef::C(u("ABREV"), 4), FieldDef::C(u("NOMBRE"), 40), FieldDef::C(u("DEPART"), 40)},
         {{{u("ABREV"), u("P1")}, {u("NOMBRE"), u("Ana Ruiz")}},
          {{u("ABREV"), u("P9")}, {u("NOMBRE"), u("Luis")}}});
  dejada("ASIGCURT",
         {FieldDef::C(u("NIVEL"), 5),
          FieldDef::C(u("CURSO"), 3),
          FieldDef::C(u("ASIG"), 4),
          {u("HORAS"), tav::dbf::FieldType::Float, 20, 4}},
         {{{u("NIVEL"), u("ESO")}, {u("CURSO"), u("1")}, {u("ASIG"), u("MAT")}, {u("HORAS"), 4}},
          {{u("NIVEL"), u("ESO")}, {u("CURSO"), u("1")}, {u("ASIG"), u("FIS")}, {u("HORAS"), 2}}});

  ImportacionIntercambio imp(p.Bases, carpeta());
  const ResumenImportacion& r = imp.resumen();
  EXPECT_EQ(std::tuple(r.asignaturasCambiadas, r.asignaturasNuevas, r.profesoresCambiados,
                       r.profesoresNuevos, r.alumnosCambiados, r.alumnosSinFicha, r.planCambiado,
                       r.planNuevo),
            std::tuple(1, 1, 1, 1, 1, 1, 1, 1));
  EXPECT_EQ(column(u("ALUMNOS"), u("GRUPO")), QStringList({u("A"), u("A")}));  // not yet

  QStringList hecho;
  imp.aplicar(hecho);
  EXPECT_EQ(hecho.size(), 4);
  const QVariantMap a = rows(u("ALUMNOS")).first();
  EXPECT_EQ(a.value(u("GRUPO")).toString(), u("C"));
  EXPECT_EQ(a.value(u("TNCG")).toString(), u("DESO1C"));
  EXPECT_TRUE(a.value(u("TNCGAAN")).toString().startsWith(u("DESO1CALBA")));
  EXPECT_EQ(rows(u("ALUMNOS"))[1].value(u("TNCG")).toString(), u("DESO1A"));
  EXPECT_EQ(column(u("ALUMASG"), u("DIV")), QStringList({u("c"), u("a")}));
  EXPECT_EQ(column(u("ASIGNOM"), u("ASIGNATURA")), QStringList({u("Matemáticas"), u("Física")}));
  EXPECT_EQ(column(u("PROFESOR"), u("CLAVE")), QStringList({u("P1"), u("P9")}));
  EXPECT_EQ(column(u("PROFESOR"), u("NOMBRE")), QStringList({u("Ana Ruiz"), u("Luis")}));
  EXPECT_EQ(column(u("ASIGCUR"), u("NIVCURASIG")), QStringList({u("ESO1MAT"), u("ESO1FIS")}));
  EXPECT_EQ(column(u("ASIGCUR"), u("HORAS")), QStringList({u("4"), u("2")}));

  // Run again over the same tables: nothing is left to change.
  EXPECT_FALSE(ImportacionIntercambio(p.Bases, carpeta()).resumen().hayCambios());
}

TEST_F(TablasIntercambio, NamesLongerThanTheExchangeTablesComeBackWhole) {
  const QString largo = u("Tecnologías de la Información y la Comunicación de cuarto curso");
  row(u("ASIGNOM"), {{u("COD"), u("TIC")}, {u("ASIGNATURA"), largo}});
  row(u("PROFESOR"),
      {{u("CLAVE"), u("P1")}, {u("NOMBRE"), u("María del Carmen Fernández-Castellanos Ruiz")}});
  ExportarTablasIntercambio(p.Bases, carpeta());
  ImportacionIntercambio imp(p.Bases, carpeta());
  EXPECT_FALSE(imp.resumen().hayCambios()) << imp.resumen().texto().toStdString();
  // A long code changed by the tool keeps the name whole all the same.
  {
    auto t = tav::dbf::Table::open(QDir(carpeta()).filePath(u("ASIGNOMT.DBF")));
    auto r = t->read(1);
    t->lockRecord(1);
    r.setValue(u("CODLARGO"), u("TICO"));
    t->update(r);
    t->unlockRecord(1);
  }
  QStringList hecho;
  ImportacionIntercambio(p.Bases, carpeta()).aplicar(hecho);
  EXPECT_EQ(column(u("ASIGNOM"), u("CODLARGO")), QStringList{u("TICO")});
  EXPECT_EQ(column(u("ASIGNOM"), u("ASIGNATURA")), QStringList{largo});
  EXPECT_EQ(column(u("PROFESOR"), u("NOMBRE")),
            QStringList{u("María del Carmen Fernández-Castellanos Ruiz")});
}

TEST_F(TablasIntercambio, TeacherTableItCannotUseChangesNothing) {
  row(u("PROFESOR"), {{u("CLAVE"), u("P1")}, {u("NOMBRE"), u("Ana")}});
  row(u("ASIGNOM"), {{u("COD"), u("MAT")}, {u("ASIGNATURA"), u("Mates")}});
  dejada("ASIGNOMT",
         {FieldDef::C(u("COD"), 4), FieldDef::C(u("CODLARGO"), 8), FieldDef::C(u("NOMBRE"), 40)},
         {{{u("COD"), u("MAT")}, {u("NOMBRE"), u("Matemáticas")}}});
  dejada("PROFT", {FieldDef::C(u("ABREV"), 4), FieldDef::C(u("NOMBRES"), 40)},
         {{{u("ABREV"), u("P1")}, {u("NOMBRES"), u("Ana Ruiz")}}});
  try {
    ImportacionIntercambio imp(p.Bases, carpeta());
    FAIL() << "a teacher table without NOMBRE was taken";
  } catch (const tav::core::UserError& e) {
    EXPECT_TRUE(e.message().contains(u("NOMBRE"))) << e.message().toStdString();
  }
  EXPECT_EQ(column(u("PROFESOR"), u("NOMBRE")), QStringList{u("Ana")});
  EXPECT_EQ(column(u("ASIGNOM"), u("ASIGNATURA")), QStringList{u("Mates")});
}

TEST_F(TablasIntercambio, FormsExportThenImportOnlyWhenTheUserAgrees) {
  alumno("1", "D", "ESO", "1", "A", "ALBA");
  row(u("ALUMASG"), {{u("EXPED"), u("1")}, {u("ASIG"), u("MAT")}, {u("DIV"), u("a")}});
  {
    TExportarDatos exportar(p);
    exportar.BOKClick();
  }
  EXPECT_EQ(messages().size(), 1);
  EXPECT_EQ(filas("ALUMNOST", {u("EXPED"), u("GRUPO")}), QStringList{u("1|A")});

  // The organiser put the pupil into group B.
  {
    auto t = tav::dbf::Table::open(QDir(carpeta()).filePath(u("ALUMNOST.DBF")));
    auto r = t->read(1);
    t->lockRecord(1);
    r.setValue(u("GRUPO"), u("B"));
    r.setValue(u("DIV1"), u("b"));
    t->update(r);
    t->unlockRecord(1);
  }
  using tav::ui::Button;
  for (const Button respuesta : {Button::No, Button::Yes}) {
    sink->messages.clear();
    sink->answers = {respuesta};
    TImportarAlumnos importar(p);
    importar.BOKClick();
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().first().contains(u("Alumnos: 1 con cambios")))
        << messages().first().toStdString();
    EXPECT_EQ(column(u("ALUMNOS"), u("GRUPO")),
              QStringList{respuesta == Button::Yes ? u("B") : u("A")});
    EXPECT_EQ(column(u("ALUMASG"), u("DIV")),
              QStringList{respuesta == Button::Yes ? u("b") : u("a")});
  }
  EXPECT_TRUE(messages().last().contains(u("Alumnos actualizados: 1")));
}

}  // namespace
