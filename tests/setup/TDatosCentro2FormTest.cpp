// "Datos del Centro": the school's data, council, departments, staff, pictures and summary print,
// and the forms it opens by name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "BuildFolders.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "UiTestSupport.h"
#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "common/TableSchema.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "setup/TDatosCentro2Form.h"
#include "ui/DbEdit.h"
#include "ui/DbImage.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

using namespace tav::common;
using namespace tav::setup;

namespace {

using formtest::Fila;
using tav::common::FolderKind;
using tav::data::DatasetState;

// Each test starts from the same small school, and several expected values rest on it: one CENTRO
// row, three teachers of whom two have PROFACTUAL set, one non-teaching person with CLAVE C1 and
// one department with CODIGO MAT. The tests drive a real form through its public datasets, buttons
// and slots, then read the tables back with filas(), so they check what was written and not just
// what the form holds. Changing a row in SetUp therefore changes expected counts and duplicate
// cases further down.
class CentroDatosTest : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    Instalacion::SetUp();
    // Set here because the form reads the year when it opens: 2026 is what gives CURSOACAD the
    // text "2026-2027".
    p.Ano = 2026;
    copiarPlantillas();
    // These tables are created empty and are later reached as TavDatos. FOTOSPND lives in the
    // photographs folder, reached as TavFotos, and CENTROS in the program folder, reached as
    // TavServidor.
    for (const char* t : {"CENTRO", "CESCOLAR", "DPTOS", "NODOCENT", "PROFESOR", "ALUMNOS"})
      create(t);
    create("FOTOSPND", FolderKind::Photos);
    create("CENTROS", FolderKind::Program);
    // CURSOACAD is left out on purpose: the opening test needs it empty to see the form fill it
    // in.
    anade("TavDatos", "CENTRO", {{"NOMBRE", "IES Castillo de Peñafiel"}, {"CIUDAD", "Peñafiel"}});
    anade("TavDatos", "PROFESOR",
          {{"CLAVE", "P001"},
           {"NOMBRE", "GARCÍA LÓPEZ, ANA"},
           {"PROFACTUAL", true},
           {"SEXO", "M"},
           {"DIRECCIO1", "C/ Mayor 3"},
           {"LOCALIDAD1", "Peñafiel"},
           {"PROVINCIA1", "Valladolid"},
           {"DPOSTAL1", "47300"},
           {"TLFNO1", "983000111"}});
    // Only the key, the name and PROFACTUAL matter here: this row is the second of the two
    // teachers the summary counts.
    anade("TavDatos", "PROFESOR",
          {{"CLAVE", "P002"}, {"NOMBRE", "RUIZ PÉREZ, LUIS"}, {"PROFACTUAL", true}});
    // With PROFACTUAL false this teacher must stay out of NUM_PROFES, which is 2 and not 3.
    anade("TavDatos", "PROFESOR",
          {{"CLAVE", "P003"}, {"NOMBRE", "BAJA SÁNCHEZ, EVA"}, {"PROFACTUAL", false}});
    anade("TavDatos", "NODOCENT",
          {{"CLAVE", "C1"},
           {"NOMBRE", "MARTÍN GIL, PEDRO"},
           {"DIRECCIO1", "Plaza 1"},
           {"LOCALIDAD1", "Curiel"},
           {"PROVINCIA1", "Valladolid"},
           {"DPOSTAL1", "47316"},
           {"TLFNO1", "983222333"}});
    anade("TavDatos", "DPTOS", {{"CODIGO", "MAT"}, {"DPTO", "MATEMÁTICAS"}});
  }

  void anade(const QString& base, const QString& tabla, Fila valores) {
    formtest::anadeFila(p.Bases, base, tabla, valores);
  }

  // Every live row of a table, each field by name.
  QList<QVariantMap> filas(const QString& base, const QString& tabla) const {
    // Reads the file through a read-only table of its own, apart from the form's datasets, so an
    // edit not yet posted does not show. Record numbers run from 1 to recordCount() inclusive, and
    // deleted records still hold a number, which is why they are skipped one by one. Rows come
    // back in record order, so an index such as centros[2] means the third live row in the file.
    QList<QVariantMap> r;
    auto t = tav::dbf::Table::open(p.Bases.tablePath(base, tabla), {tav::dbf::OpenMode::ReadOnly});
    for (std::uint32_t n = 1; n <= t->recordCount(); ++n) {
      const auto rec = t->read(n);
      if (rec.isDeleted()) continue;
      QVariantMap m;
      for (int i = 0; i < t->fields().size(); ++i) m[t->fields()[i].name] = rec.value(i);
      r << m;
    }
    return r;
  }
  // value(0) gives an empty map when the table has no live row, so a lookup in it yields a null
  // QVariant instead of failing.
  QVariantMap centro() const { return filas("TavDatos", "CENTRO").value(0); }

  // Writes a plain one-colour bitmap into the test's folder and returns its full path, ready to be
  // handed out as the chosen file. The size is what the photograph tests work with; the colour
  // only matters when someone looks at it.
  QString bmp(const QString& nombre, int ancho, int alto, QColor color = Qt::darkBlue) const {
    QImage img(ancho, alto, QImage::Format_RGB32);
    img.fill(color);
    const QString ruta = raiz.filePath(nombre);
    EXPECT_TRUE(img.save(ruta, "BMP"));
    return ruta;
  }

  QStringList mensajes() const { return messages(); }
};

TEST_F(CentroDatosTest, OpeningFillsAnEmptySchoolYearAndShowsTheGeneralPage) {
  {
    // This form lives in a block of its own so that it is destroyed, and its tables closed, before
    // CURSOACAD is read and a second form opens.
    TDatosCentro2Form f(p);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Datos del Centro"));
    EXPECT_EQ(f.objectName(), QStringLiteral("DatosCentro2Form"));
    const QStringList paginas = {"Datos Generales", "Equipo Directivo", "Consejo Escolar",
                                 "Departamentos",   "P. No Docente",    "Biblioteca",
                                 "Otros Datos"};
    ASSERT_EQ(f.Paginas->count(), paginas.size());
    for (int i = 0; i < paginas.size(); ++i) EXPECT_EQ(f.Paginas->tabText(i), paginas[i]);
    // Another page is chosen before showing, since page 0 would prove nothing: the check is that
    // showing the form brings it back to the general page. waitFor allows for that happening once
    // events run.
    f.Paginas->setCurrentIndex(TDatosCentro2Form::PaginaBiblioteca);
    f.show();
    uitest::waitFor([&] { return f.Paginas->currentIndex() == 0; });
    EXPECT_EQ(f.Paginas->currentIndex(), int(TDatosCentro2Form::PaginaGenerales));
    for (int i = 0; i < f.Paginas->count(); ++i) {
      f.Paginas->setCurrentIndex(i);
      uitest::saveScreenshot(&f, QStringLiteral("TDatosCentro2Form_%1").arg(i + 1));
    }
  }
  EXPECT_EQ(centro().value("CURSOACAD").toString(), QStringLiteral("2026-2027"));
  // A year already there is left alone, even at the read-only level.
  p.Ano = 2030;
  // Were the year written again, 2030 would turn it into "2030-2031"; the old text shows that only
  // an empty CURSOACAD is filled.
  TDatosCentro2Form f(p);
  SoloLectura(AccesoLectura, &f);
  EXPECT_EQ(centro().value("CURSOACAD").toString(), QStringLiteral("2026-2027"));
}

// The text is trimmed first and then gets a slash unless it already ends in one: "  web  " becomes
// "web/", while "web/datos/" stays as it is. A null path counts as empty text and ends up as a
// lone "/".
TEST_F(CentroDatosTest, PathWebEndsInASlashAfterASave) {
  struct Caso {
    QVariant escrito;
    const char* guardado;
  } casos[] = {{"web/datos", "web/datos/"},
               {"web/datos/", "web/datos/"},
               {QVariant(), "/"},
               {"  web  ", "web/"}};
  TDatosCentro2Form f(p);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.guardado);
    // Needed in every pass, because the save posts the row and leaves the dataset in Browse, where
    // a field cannot be assigned.
    f.Centro->edit();
    f.Centro->field("PATH_WEB")->setValue(c.escrito);
    f.GuardarClick();
    EXPECT_EQ(f.Centro->state(), DatasetState::Browse);
    EXPECT_EQ(centro().value("PATH_WEB").toString(), QString::fromLatin1(c.guardado));
  }
}

TEST_F(CentroDatosTest, DepartmentAndStaffKeysAreCheckedAndDuplicatesRefused) {
  TDatosCentro2Form f(p);
  // Types one value into a new row and returns the text of the refusal, or an empty string when it
  // is taken. The error comes out of setValue itself, so a code is checked as soon as it is
  // assigned and not when the row is posted. The row is left open for the caller to cancel.
  auto teclea = [](tav::data::TableDataset* t, const char* campo, const QString& valor) -> QString {
    if (t->state() == DatasetState::Browse) t->append();
    try {
      t->field(QString::fromLatin1(campo))->setValue(valor);
    } catch (const tav::data::ValidationError& e) {
      return e.message();
    }
    return {};
  };
  // The message names just the first bad character: "ab" reports (a), and "A B" reports the blank
  // between the brackets. Lower case is refused in both tables, while _ & $ % are accepted in a
  // department's code. MAT and C1 clash with the rows from SetUp; C2 is free.
  struct Caso {
    tav::data::TableDataset* tabla;
    const char* campo;
    const char* valor;
    const char* mensaje;
  } casos[] = {
      {f.Dptos, "CODIGO", "ab", "CARÁCTER NO VÁLIDO EN EL CÓDIGO   (a)"},
      {f.Dptos, "CODIGO", "A B", "CARÁCTER NO VÁLIDO EN EL CÓDIGO   ( )"},
      {f.Dptos, "CODIGO", "MAT", "YA EXISTE OTRO DEPARTAMENTO CON IGUAL CÓDIGO"},
      {f.Dptos, "CODIGO", "_&$%", ""},
      {f.NoDocent, "CLAVE", "C1", "YA EXISTE OTRA PERSONA CON IGUAL CLAVE"},
      {f.NoDocent, "CLAVE", "c2", "CARÁCTER NO VÁLIDO EN EL CÓDIGO   (c)"},
      {f.NoDocent, "CLAVE", "C2", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    EXPECT_EQ(teclea(c.tabla, c.campo, QString::fromUtf8(c.valor)), QString::fromUtf8(c.mensaje));
    // Drops the new row whether the value was taken or refused, so that no case leaves a row
    // behind that the next one could clash with.
    c.tabla->cancel();
  }
  // A department name already used is refused when the row is saved; its own row is no clash.
  f.Paginas->setCurrentIndex(TDatosCentro2Form::PaginaDepartamentos);
  f.Dptos->append();
  // MAT2 is a free code, which leaves the repeated name as the only reason to refuse the row.
  f.Dptos->field("CODIGO")->setValue("MAT2");
  f.Dptos->field("DPTO")->setValue("MATEMÁTICAS");
  // Unlike the code, the name is accepted by setValue and checked on saving, so the error comes
  // out of GuardarClick.
  try {
    f.GuardarClick();
    ADD_FAILURE() << "a second department of the same name was saved";
  } catch (const tav::data::ValidationError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("YA EXISTE OTRO DEPARTAMENTO CON IGUAL NOMBRE"));
  }
  // The refused row is still being inserted after the error; it has to be given up before moving
  // to another record.
  f.Dptos->cancel();
  // The first row is MAT from SetUp. Saving it again under its unchanged name would fail if the
  // name check did not leave out the row being edited.
  f.Dptos->first();
  f.Dptos->edit();
  f.Dptos->field("DIA")->setValue("Martes");
  f.GuardarClick();
  const auto dptos = filas("TavDatos", "DPTOS");
  // A single row shows that neither the refused department nor any of the cancelled ones reached
  // the file.
  ASSERT_EQ(dptos.size(), 1);
  EXPECT_EQ(dptos[0].value("DIA").toString(), QStringLiteral("Martes"));
}

TEST_F(CentroDatosTest, SavingTheGeneralPageAddsTheSchoolToTheCentresListOnce) {
  // Letters A and C are taken with a gap between them, so the new centre must get the first free
  // letter, B, and not the one after the last.
  anade("TavServidor", "CENTROS", {{"ID_CENTRO", "A"}, {"NOMBRE", "CEIP LA VILLA"}});
  anade("TavServidor", "CENTROS", {{"ID_CENTRO", "C"}, {"NOMBRE", "IES OTRO"}});
  TDatosCentro2Form f(p);
  // Saved twice: the first save adds the school, the second finds its name in the list and adds
  // nothing, which leaves three rows.
  f.GuardarClick();
  f.GuardarClick();
  auto centros = filas("TavServidor", "CENTROS");
  ASSERT_EQ(centros.size(), 3);
  EXPECT_EQ(centros[2].value("ID_CENTRO").toString(), QStringLiteral("B"));
  EXPECT_EQ(centros[2].value("NOMBRE").toString(), QStringLiteral("IES Castillo de Peñafiel"));

  // A name longer than the list's field is found again by its cut copy.
  f.Centro->edit();
  // This name has 42 characters and the list's field keeps 30, up to "SECUNDA". The search has to
  // compare the cut name: with the full one the second save would miss its own row and add a
  // fifth. The new name gets D, since A, B and C are used, and the row under the earlier name
  // stays.
  f.Centro->field("NOMBRE")->setValue("INSTITUTO DE EDUCACIÓN SECUNDARIA CASTILLO");
  f.GuardarClick();
  f.GuardarClick();
  centros = filas("TavServidor", "CENTROS");
  ASSERT_EQ(centros.size(), 4);
  EXPECT_EQ(centros[3].value("ID_CENTRO").toString(), QStringLiteral("D"));
  EXPECT_EQ(centros[3].value("NOMBRE").toString(),
            QStringLiteral("INSTITUTO DE EDUCACIÓN SECUNDA"));

  // Other pages save without touching the list; the management page saves CENTRO.
  f.Centro->edit();
  // A name the list does not hold, so a fifth row would appear if the management page updated the
  // list as the general page does.
  f.Centro->field("NOMBRE")->setValue("IES NUEVO");
  f.Centro->field("DIRECTOR")->setValue("GARCÍA LÓPEZ, ANA");
  f.Paginas->setCurrentIndex(TDatosCentro2Form::PaginaEquipo);
  f.GuardarClick();
  EXPECT_EQ(filas("TavServidor", "CENTROS").size(), 4);
  EXPECT_EQ(centro().value("DIRECTOR").toString(), QStringLiteral("GARCÍA LÓPEZ, ANA"));
}

TEST_F(CentroDatosTest, NoFreeLetterLeftIsReportedAndNothingIsAdded) {
  // All 26 letters are used under the name "X", so the school is not found by name and a new
  // letter has to be looked for.
  for (char c = 'A'; c <= 'Z'; ++c)
    anade("TavServidor", "CENTROS", {{"ID_CENTRO", QString(QChar(c))}, {"NOMBRE", "X"}});
  TDatosCentro2Form f(p);
  try {
    f.GuardarClick();
    ADD_FAILURE() << "a 27th centre was taken";
  } catch (const tav::data::ValidationError& e) {
    EXPECT_EQ(
        e.message(),
        QStringLiteral("NO QUEDA NINGUNA LETRA LIBRE PARA AÑADIR EL CENTRO A LA LISTA DE CENTROS"));
  }
  // The error must come before anything is added: the list still has its 26 rows.
  EXPECT_EQ(filas("TavServidor", "CENTROS").size(), 26);
}

// Saving a council member looks up the name in the table that goes with TIPO: a director in
// PROFESOR, non-teaching staff in NODOCENT, a pupil in ALUMNOS. When the person is found, the
// address fields are copied over whatever was typed.
TEST_F(CentroDatosTest, CouncilMemberAddressComesFromThePersonNamedByKind) {
  // The pupils' table names its fields differently from the staff tables: DIRECCION, CP and
  // TELEFONO here against DIRECCIO1, DPOSTAL1 and TLFNO1 there. Each source thus needs its own
  // mapping onto the council's fields.
  anade("TavDatos", "ALUMNOS",
        {{"EXPED", "1"},
         {"NOMBRE", "LUCÍA"},
         {"SEXO", "M"},
         {"DIRECCION", "C/ Sol 5"},
         {"LOCALIDAD", "Peñafiel"},
         {"PROVINCIA", "Valladolid"},
         {"CP", "47300"},
         {"TELEFONO", "600111222"}});
  TDatosCentro2Form f(p);
  f.Paginas->setCurrentIndex(TDatosCentro2Form::PaginaConsejo);
  auto miembro = [&](const char* tipo, const char* nombre) {
    f.CEscolar->append();
    f.CEscolar->field("TIPO")->setValue(tipo);
    f.CEscolar->field("NOMBRE")->setValue(nombre);
    // A marker that no person has as an address: it survives only where the save copies nothing.
    f.CEscolar->field("DIRECCION")->setValue("TECLEADA");
    f.GuardarClick();
  };
  miembro("Director/a", "GARCÍA LÓPEZ, ANA");
  miembro("Repr. P.No Docente", "MARTÍN GIL, PEDRO");
  miembro("Repr. Alumnos", "LUCÍA");
  // The name does exist in PROFESOR, so nothing but the kind keeps that address from being copied.
  miembro("Repr. Padres", "GARCÍA LÓPEZ, ANA");  // another kind: as typed
  miembro("Repr. Profesores", "NADIE");          // nobody found: as typed
  // Rows come in the order they were added above, so c[0] to c[4] match the five calls.
  const auto c = filas("TavDatos", "CESCOLAR");
  ASSERT_EQ(c.size(), 5);
  EXPECT_EQ(c[0].value("DIRECCION").toString(), QStringLiteral("C/ Mayor 3"));
  EXPECT_EQ(c[0].value("SEXO").toString(), QStringLiteral("M"));
  EXPECT_EQ(c[0].value("CP").toString(), QStringLiteral("47300"));
  EXPECT_EQ(c[0].value("TELEFONO").toString(), QStringLiteral("983000111"));
  EXPECT_EQ(c[1].value("DIRECCION").toString(), QStringLiteral("Plaza 1"));
  EXPECT_EQ(c[1].value("LOCALIDAD").toString(), QStringLiteral("Curiel"));
  EXPECT_EQ(c[1].value("CP").toString(), QStringLiteral("47316"));
  EXPECT_EQ(c[2].value("DIRECCION").toString(), QStringLiteral("C/ Sol 5"));
  EXPECT_EQ(c[2].value("TELEFONO").toString(), QStringLiteral("600111222"));
  EXPECT_EQ(c[3].value("DIRECCION").toString(), QStringLiteral("TECLEADA"));
  EXPECT_EQ(c[4].value("DIRECCION").toString(), QStringLiteral("TECLEADA"));
}

TEST_F(CentroDatosTest, SummaryTakesTheFirstTenTeachersAndPrintsTheSchool) {
  // Adds council rows through a dataset of its own and not through the form, so they are stored as
  // given and are all in place before the form opens. otros carries the fields only some members
  // have, such as dates and committee flags.
  auto miembro = [&](const char* tipo, const QString& nombre, Fila otros = {}) {
    tav::data::TableDataset ds(&p.Bases);
    ds.setDatabaseName("TavDatos");
    ds.setTableName("CESCOLAR");
    ds.open();
    ds.append();
    ds.field("TIPO")->setValue(tipo);
    ds.field("NOMBRE")->setValue(nombre);
    for (const auto& [campo, valor] : otros) ds.field(QString::fromLatin1(campo))->setValue(valor);
    ds.post();
  };
  // Two directors are given, the second later both in row order and by date. The summary must
  // carry the second one's term, from 01/07/2024 to 30/06/2028, and not the 2020 appointment.
  miembro("Director/a", "PRIMERO", {{"NOMBRAMIEN", QDate(2020, 7, 1)}});
  miembro("Director/a", "GARCÍA LÓPEZ, ANA",
          {{"NOMBRAMIEN", QDate(2024, 7, 1)}, {"CESE", QDate(2028, 6, 30)}});
  // Twelve teachers for ten fields, CE_PROF1 to CE_PROF10, so the last two must be dropped. The
  // number is padded to two digits, giving "PROFESOR 01" to "PROFESOR 12".
  for (int i = 1; i <= 12; ++i)
    miembro("Repr. Profesores", QStringLiteral("PROFESOR %1").arg(i, 2, 10, QChar('0')));
  // A committee flag adds the member to a second list without taking them out of the first: PADRE
  // UNO is expected in both CE_PADR1 and CE_COMECO1.
  miembro("Repr. Padres", "PADRE UNO", {{"C_ECONOMIC", true}});
  miembro("Repr. Padres", "MADRE DOS", {{"C_DISCIPLI", true}});
  miembro("Repr. Municipal", "CONCEJAL");
  miembro("Otros cargos", "ORIENTADORA");

  TDatosCentro2Form f(p);
  // The click fills the one-row table TempCent and asks for the report by name. The test's
  // services only note the request, so the report itself is produced further down.
  f.BotonImprimir->click();
  ASSERT_EQ(servicios.informes, QStringList{"Centro.TLD"});
  const auto resumen = filas("TavTerminal", "TempCent");
  ASSERT_EQ(resumen.size(), 1);
  const QVariantMap r = resumen[0];
  // Counted from PROFESOR by PROFACTUAL, not from the council: two of the three teachers, although
  // twelve teachers' representatives were added.
  EXPECT_EQ(r.value("NUM_PROFES").toInt(), 2);
  EXPECT_EQ(r.value("DTOR_DESDE").toDate(), QDate(2024, 7, 1));
  EXPECT_EQ(r.value("DTOR_HASTA").toDate(), QDate(2028, 6, 30));
  EXPECT_EQ(r.value("CE_PROF1").toString(), QStringLiteral("PROFESOR 01"));
  EXPECT_EQ(r.value("CE_PROF10").toString(), QStringLiteral("PROFESOR 10"));
  EXPECT_EQ(r.value("CE_PADR1").toString(), QStringLiteral("PADRE UNO"));
  EXPECT_EQ(r.value("CE_PADR2").toString(), QStringLiteral("MADRE DOS"));
  EXPECT_TRUE(r.value("CE_PADR3").isNull());
  EXPECT_EQ(r.value("CE_COMECO1").toString(), QStringLiteral("PADRE UNO"));
  EXPECT_EQ(r.value("CE_COMDIS1").toString(), QStringLiteral("MADRE DOS"));
  EXPECT_EQ(r.value("CE_AYUNT").toString(), QStringLiteral("CONCEJAL"));
  EXPECT_EQ(r.value("CE_OTROS1").toString(), QStringLiteral("ORIENTADORA"));
  // No member of the non-teaching kind was added, so the field must stay null and not keep a
  // leftover text.
  EXPECT_TRUE(r.value("CE_NODOC").isNull());

  // Built from the row the click has just left in TempCent, so it has to come after the print.
  const auto doc = GeneraInforme(p, p.PathPrograma + "Centro.TLD");
  QDir().mkpath(tavtest::binaryDir() + "/screenshots");
  // The picture is kept for looking at; no check depends on it.
  tav::report::renderPageImage(doc, 0, 90)
      .save(tavtest::binaryDir() + "/screenshots/Centro.TLD.png");
  const QString texto = informetest::textoPdf(doc);
  // The texts are expected in this order on the page. PADRE UNO falls between PROFESOR 01 and
  // PROFESOR 10, so the text runs across the lists side by side and not down one list at a time.
  EXPECT_TRUE(informetest::enOrden(texto, {"IES Castillo de Peñafiel",
                                           "Fecha: " + QDate::currentDate().toString("dd/MM/yyyy"),
                                           "Datos del Centro",
                                           "Datos Generales",
                                           "Localidad",
                                           "Peñafiel",
                                           "Curso Académico",
                                           "2026-2027",
                                           "Profesores en servicio",
                                           "2",
                                           "Equipo Directivo",
                                           "Nombramiento: 01/07/2024",
                                           "Cese: 30/06/2028",
                                           "Consejo Escolar",
                                           "Representante del Ayuntamiento",
                                           "CONCEJAL",
                                           "Representantes de los Profesores",
                                           "PROFESOR 01",
                                           "PADRE UNO",
                                           "PROFESOR 10",
                                           "Comisión Económica",
                                           "Otros cargos",
                                           "ORIENTADORA",
                                           "Página 1 de 1"}));
  EXPECT_FALSE(texto.contains("PROFESOR 11"));
}

// The opposite case to twelve teachers: the fields from CE_PROF3 to CE_PROF10 must be null. With
// no director in the council the date of appointment is null too.
TEST_F(CentroDatosTest, TwoTeachersLeaveTheOtherEightEmpty) {
  anade("TavDatos", "CESCOLAR", {{"TIPO", "Repr. Profesores"}, {"NOMBRE", "UNO"}});
  anade("TavDatos", "CESCOLAR", {{"TIPO", "Repr. Profesores"}, {"NOMBRE", "DOS"}});
  TDatosCentro2Form f(p);
  f.ImprimirClick();
  const QVariantMap r = filas("TavTerminal", "TempCent").value(0);
  EXPECT_EQ(r.value("CE_PROF1").toString(), QStringLiteral("UNO"));
  EXPECT_EQ(r.value("CE_PROF2").toString(), QStringLiteral("DOS"));
  for (int i = 3; i <= 10; ++i)
    EXPECT_TRUE(r.value(QStringLiteral("CE_PROF%1").arg(i)).isNull()) << i;
  EXPECT_TRUE(r.value("DTOR_DESDE").isNull());
}

TEST_F(CentroDatosTest, LogoAndStaffPhotographsAreKeptInTheirBlobFields) {
  TDatosCentro2Form f(p);
  const QString logo = bmp("logo.bmp", 40, 30);
  // The file the form will be given when it asks for one; the filter it asked with is noted in
  // filtros.
  servicios.ficheros = {logo};
  f.BotonIncorporarLogotipo->click();
  EXPECT_EQ(servicios.filtros, QStringList{"Bitmaps (*.bmp)"});
  QFile leido(logo);
  ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
  // Stored as the old program stores pictures: behind 01 00 00 01 and the length.
  const QByteArray bytes = leido.readAll();
  // The length follows the four fixed bytes, lowest byte first. A file of 3654 bytes (0x0E46), for
  // example, gives 46 0E 00 00, which makes a header of eight bytes in all.
  const auto n = quint32(bytes.size());
  const char head[] = {1, 0, 0, 1, char(n & 0xFF), char(n >> 8 & 0xFF), char(n >> 16 & 0xFF),
                       char(n >> 24)};
  // The size is passed because the header contains zero bytes: built from the pointer alone, the
  // QByteArray would end at the first of them.
  EXPECT_EQ(centro().value("ANAGRAMA").toByteArray(), QByteArray(head, sizeof head) + bytes);
  EXPECT_TRUE(f.Logotipo->hasPicture());
  // Answers are queued before the click that asks the question. No must leave the logo in the
  // table; the same button with Yes then clears the field.
  sink->answers << tav::ui::Button::No;
  f.BotonEliminarLogotipo->click();
  EXPECT_FALSE(centro().value("ANAGRAMA").isNull());
  sink->answers << tav::ui::Button::Yes;
  f.BotonEliminarLogotipo->click();
  EXPECT_TRUE(centro().value("ANAGRAMA").isNull());
  EXPECT_TRUE(
      mensajes().contains(QStringLiteral("¿Está seguro que desea quitar el Logotipo del Centro?")));

  // The photograph of the current person, found or added by CLAVE, shown fitted into 77 × 112.
  f.Paginas->setCurrentIndex(TDatosCentro2Form::PaginaNoDocente);
  // Exactly twice the width of the frame, so the width decides: 154 × 112 is halved to 77 × 56.
  const QString ancha = bmp("ancha.bmp", 154, 112, Qt::darkGreen);
  servicios.ficheros = {ancha};
  f.BotonIncorporarFoto->click();
  auto fotos = filas("TavFotos", "FOTOSPND");
  ASSERT_EQ(fotos.size(), 1);
  EXPECT_EQ(fotos[0].value("CLAVE").toString(), QStringLiteral("C1"));
  EXPECT_FALSE(fotos[0].value("FOTO").isNull());
  EXPECT_EQ(f.Foto->size(), QSize(77, 56));
  // The frame keeps its size whatever the picture's shape: 77 × 112 plus 4 each way.
  EXPECT_EQ(f.PanelFoto->size(), QSize(81, 116));
  // Here the height decides: 224 is twice 112, so it is shown at 25 × 112. The picture itself
  // keeps its 50 × 224, since only the display is scaled.
  const QString alta = bmp("alta.bmp", 50, 224);
  servicios.ficheros = {alta};
  f.BotonIncorporarFoto->click();
  fotos = filas("TavFotos", "FOTOSPND");
  ASSERT_EQ(fotos.size(), 1);  // the same row, edited
  EXPECT_EQ(f.Foto->picture().size(), QSize(50, 224));
  EXPECT_EQ(f.Foto->size(), QSize(25, 112));
  sink->answers << tav::ui::Button::Yes;
  f.BotonEliminarFoto->click();
  EXPECT_TRUE(filas("TavFotos", "FOTOSPND").value(0).value("FOTO").isNull());

  // TamanoFoto keeps the proportions, rounds down and does not enlarge: 60 × 80 fits and stays as
  // it is, while 100 × 300 is scaled by 112/300, and 37.3 becomes 37 wide.
  for (const auto& [imagen, mostrada] :
       {std::pair{QSize(154, 112), QSize(77, 56)}, std::pair{QSize(60, 80), QSize(60, 80)},
        std::pair{QSize(100, 300), QSize(37, 112)}})
    EXPECT_EQ(TDatosCentro2Form::TamanoFoto(imagen), mostrada);
}

// Read-only: every button that writes is off, the forms it opens open read-only (the centres list
// refuses to write CENTROS), and printing still works.
TEST_F(CentroDatosTest, ReadOnlyLevelTurnsOffEveryWriteAndReachesTheFormsItOpens) {
  TDatosCentro2Form f(p);
  SoloLectura(AccesoLectura, &f);
  EXPECT_ANY_THROW(f.Centro->edit());
  // The casts give the braced list a single element type, which the loop needs in order to go
  // through the buttons.
  for (QWidget* b : {static_cast<QWidget*>(f.BotonGuardar), static_cast<QWidget*>(
                                                                f.BotonIncorporarLogotipo),
                     static_cast<QWidget*>(f.BotonEliminarLogotipo),
                     static_cast<QWidget*>(f.BotonIncorporarFoto),
                     static_cast<QWidget*>(f.BotonEliminarFoto)})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  // Stays on because it only opens another form; whether that form may write is decided there.
  EXPECT_TRUE(f.BotonCentrosFiliales->isEnabled());

  // The centres list, as the program registers it: a form over the list with a table of its own.
  bool listaSoloLectura = false;
  QString rechazo;
  // Stands in for the real list under the name the button asks for. It opens its table through
  // ctx, the context handed to it, and not through p, so it sees the access level the way any form
  // opened from here would.
  p.Formularios.formulario("TCentrosFilialesForm",
                           [&](ContextoPrincipal& ctx, QWidget* propietario) -> QDialog* {
                             auto* d = new QDialog(propietario);
                             auto* centros = tav::data::TableDataset::openOn(
                                 &ctx.Bases, d, "TavServidor", "CENTROS", "ID_CENTRO");
                             // The click does not return until the dialog closes. A zero timer
                             // runs once the dialog is handling events, tries the write and closes
                             // it, and by then the test's variables it refers to are still alive.
                             QTimer::singleShot(0, d, [&, d, centros] {
                               listaSoloLectura = !centros->canModify();
                               // guarded turns the refusal into a message box, which is how the
                               // text checked below reaches sink.
                               tav::ui::guarded(d, [&] { centros->append(); });
                               d->accept();
                             });
                             return d;
                           });
  f.BotonCentrosFiliales->click();
  EXPECT_TRUE(listaSoloLectura);
  EXPECT_TRUE(filas("TavServidor", "CENTROS").isEmpty());
  ASSERT_FALSE(sink->messages.isEmpty());
  EXPECT_EQ(sink->messages.last().text,
            "Sólo tiene permiso de consulta: estos datos no se pueden modificar");

  f.ImprimirClick();
  EXPECT_EQ(servicios.informes, QStringList{"Centro.TLD"});
}

TEST_F(CentroDatosTest, PrintingTheFormAsksFirstOrSaysThereIsNothing) {
  TDatosCentro2Form f(p);
  // Not shown yet, so there is nothing to take a picture of: the form says so and asks no
  // question.
  f.ImprimirFichaClick();
  EXPECT_EQ(mensajes().value(0), QStringLiteral("No hay nada que imprimir"));
  f.show();
  f.activateWindow();
  uitest::waitFor([&] { return f.isVisible(); });
  // One answer for each of the two calls below: the first is cancelled and the second accepted, so
  // a single picture is sent.
  sink->answers << tav::ui::Button::Cancel << tav::ui::Button::Ok;
  f.ImprimirFichaClick();
  f.ImprimirFichaClick();
  EXPECT_EQ(mensajes().value(1), QStringLiteral("Desea imprimir \"Datos del Centro\"?"));
  ASSERT_EQ(servicios.imagenes.size(), 1);
  EXPECT_EQ(servicios.imagenes[0].size(), f.size());  // the picture of the form shown
  EXPECT_EQ(servicios.propietarios, QList<QWidget*>{&f});
}

// ---- mail and web settings ----

// Forms of other folders are asked for by name: the centres list, and the mail and web settings,
// which show only behind the supervisor's password. What they save is read again when they were
// shown.
TEST_F(CentroDatosTest, TheCentresListAndTheSettingsOpenByNameAndWhatTheySavedIsReadAgain) {
  struct Caso {
    const char* clase;
    bool mostrada;
    QString servidor;  // IP_SERV as the form then shows it
  };
  const Caso casos[] = {{"TConfiguracionWebForm", false, ""},
                        {"TConfiguracionWebForm", true, "smtp.centro.es"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mostrada);
    TDatosCentro2Form f(p);
    p.Formularios.formulario(c.clase, [&](ContextoPrincipal&, QWidget* propietario) -> QDialog* {
      // The settings form writes CENTRO through a view of its own.
      auto t = tav::dbf::Table::open(p.Bases.tablePath("TavDatos", "CENTRO"));
      t->lockRecord(1);
      auto r = t->read(1);
      r.setValue("IP_SERV", "smtp.centro.es");
      t->update(r);
      t->unlockRecord(1);
      // A null dialog means the settings were not shown. The form then keeps what it had read, an
      // empty IP_SERV, although the file already holds the new server.
      if (!c.mostrada) return nullptr;
      auto* d = new QDialog(propietario);
      QTimer::singleShot(0, d, &QDialog::accept);
      return d;
    });
    f.BotonConfiguracionWeb->click();
    EXPECT_EQ(f.Centro->field("IP_SERV")->asString().trimmed(), c.servidor);
  }

  int centros = 0;
  p.Formularios.formulario("TCentrosFilialesForm", [&](ContextoPrincipal&, QWidget*) -> QDialog* {
    ++centros;
    // The list is empty when the form opens, so a count of 1 can only come from this row. Unlike
    // the settings above, the list is expected to be up to date even though no dialog is returned.
    anade("TavServidor", "CENTROS", {{"ID_CENTRO", "Z"}, {"NOMBRE", "IES NUEVO"}});
    return nullptr;
  });
  TDatosCentro2Form f(p);
  f.BotonCentrosFiliales->click();
  EXPECT_EQ(centros, 1);
  EXPECT_EQ(f.Centros->recordCount(), 1);  // the list read again
}

// With the photographs folder replaced by a link to a folder outside, the school's data still
// opens: only the staff's photo buttons are disabled, and nothing is written outside.
TEST_F(CentroDatosTest, WithThePhotographsFolderInTheWayTheSchoolsDataStillOpens) {
  QTemporaryDir fuera;
  // The folder has to go first, since a link is not made over something that exists. Both steps
  // are asserted because with the ordinary folder still there the rest would check nothing.
  ASSERT_TRUE(QDir(p.PathFotos).removeRecursively());
  ASSERT_TRUE(QFile::link(fuera.path(), p.PathFotos));
  TDatosCentro2Form f(p);
  f.show();
  EXPECT_FALSE(f.BotonIncorporarFoto->isEnabled());
  EXPECT_FALSE(f.BotonEliminarFoto->isEnabled());
  EXPECT_EQ(centro().value("NOMBRE").toString(), QStringLiteral("IES Castillo de Peñafiel"));
  // An empty target shows that opening the form did not create the staff's photograph table
  // through the link.
  EXPECT_TRUE(QDir(fuera.path()).isEmpty());
}

}  // namespace
