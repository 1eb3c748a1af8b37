// The pupil's card and the cover of the pupil's file: the two scratch tables filled from the
// pupil shown, and the two templates printed over them.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "pupils/ficha/FichaAlumno.h"

namespace {

using tav::common::FolderKind;
using tav::data::TableDataset;
using tav::pupils::DatosFichaAlumno;

// Each test starts from a small installation with two pupils, 12 and 7, and works on 12 through
// three open datasets. ALUMASG and ALUMASGP hang from ALUMNOS by EXPED, so whichever pupil ALUMNOS
// stands on decides the subjects the code under test can see. The results are read back from the
// workstation tables TempAlum and TempAlu2.
class FichaTest : public tavtest::Instalacion {
 protected:
  // The order matters: the tables are created and filled first, then opened, then linked, and only
  // then is the pupil looked up. A failed lookup is a fatal assertion, so the test body does not
  // run against the wrong pupil.
  void SetUp() override {
    for (const char* t :
         {"ALUMNOS", "ALUMASG", "ALUMASGP", "ASIGNOM", "CENTRO", "PAISES", "VIASTIPO", "T_MATRIC"})
      create(t);
    row("PAISES", {{"PAIS", "ESPAÑA"}, {"CODIGO", "724"}, {"NACIONALID", "ESPAÑOLA"}});
    row("PAISES", {{"PAIS", "MARRUECOS"}, {"CODIGO", "504"}, {"NACIONALID", "MARROQUÍ"}});
    row("VIASTIPO", {{"CODIGO", "AV"}, {"VIATIPO", "AVENIDA"}});
    row("T_MATRIC", {{"TIPO", "OFI"}, {"DESCRIPCIO", "OFICIAL"}});
    create("FOTOS", FolderKind::Photos);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}});
    for (const auto& [cod, nombre] :
         {std::pair{"LEN", "Lengua Castellana y Literatura"}, std::pair{"MAT", "Matemáticas"},
          std::pair{"ING", "Inglés"}, std::pair{"FIS", "Física y Química"},
          std::pair{"HIS", "Geografía e Historia"}})
      row("ASIGNOM", {{"COD", cod}, {"ASIGNATURA", nombre}});
    row("ALUMNOS", {{"EXPED", "7"}, {"APELLIDO1", "OTRO"}});  // another pupil's rows stay out
    row("ALUMASG", {{"EXPED", "7"}, {"ASIG", "LEN"}});
    // The values are picked to be told apart after the copy: codes that have a name in the tables
    // above, three filled key columns that must come out blank, and two texts longer than their
    // destination, OBS1 with 60 characters and PARADA with 33. F_INGRESO, DATE_EVAL and RESIDENCIA
    // are left unset on purpose of the blank-value checks.
    row("ALUMNOS", {{"EXPED", "12"},
                    {"APELLIDO1", "GARCÍA"},
                    {"APELLIDO2", "LÓPEZ"},
                    {"NOMBRE", "ANA"},
                    {"DNI", "12345678Z"},
                    {"FENAC", QDate(2011, 3, 14)},
                    {"NIVEL", "ESO"},
                    {"CURSO", "2"},
                    {"GRUPO", "B"},
                    {"ANO", 2025},
                    {"CODIGOPAIS", "504"},
                    {"NACION", "MARRUECOS"},
                    {"TIPOVIA", "AV"},
                    {"DIRECCION", "DE LA PAZ"},
                    {"NUM_VIA", "4"},
                    {"PISO", "3"},
                    {"PUERTA", "B"},
                    {"OFLIB", "OFI"},
                    {"OPCION", "A"},
                    {"ACNEE", true},
                    {"DISCAPACID", "4"},
                    {"AAN", "GARCÍA LÓPEZ ANA"},
                    {"TNCG", "M2ESO2B"},
                    {"TNCGAAN", "M2ESO2BGARCÍA LÓPEZ ANA"},
                    {"OBS1", QString(60, QChar('x'))},
                    {"PARADA", "PLAZA DE LA CONSTITUCIÓN NÚMERO 1"}});
    alumnos.reset(TableDataset::openOn(&p.Bases, nullptr, "TavDatos", "ALUMNOS", "EXPED"));
    asignaturas.reset(TableDataset::openOn(&p.Bases, nullptr, "TavDatos", "ALUMASG", "EXPED"));
    pendientes.reset(TableDataset::openOn(&p.Bases, nullptr, "TavDatos", "ALUMASGP", "EXPED"));
    // With the master link each detail dataset shows only the rows whose EXPED equals that of the
    // current ALUMNOS record, which keeps pupil 7's LEN out of the lists and out of the deletions
    // made between cases.
    asignaturas->setMaster(alumnos.get(), {"EXPED"}, {"EXPED"});
    pendientes->setMaster(alumnos.get(), {"EXPED"}, {"EXPED"});
    ASSERT_TRUE(alumnos->findKey("12"));
  }
  // The rows are written to the tables behind the backs of the open datasets, so both are
  // refreshed afterwards; without that the fill could still work from the old row set. Pending
  // subjects get CURSO 1, which is where the "de 1º" of the expected texts comes from.
  void materias(const QStringList& asig, const QStringList& ptes) {
    for (const QString& a : asig) row("ALUMASG", {{"EXPED", "12"}, {"ASIG", a}});
    for (const QString& a : ptes) row("ALUMASGP", {{"EXPED", "12"}, {"ASIG", a}, {"CURSO", "1"}});
    asignaturas->refresh();
    pendientes->refresh();
  }
  // The structure carries plain pointers into the fixture's datasets, not copies, so it reflects
  // whatever record and unsaved edits they hold at the time of the call. The two fixed texts come
  // back as MODALIDAD and SUBMODALI.
  DatosFichaAlumno datos() const {
    return {alumnos.get(), asignaturas.get(), pendientes.get(), "Ciencias", "Opción: Biosanitaria"};
  }
  QList<QVariantMap> temporal(const char* tabla) const {
    return rows(tabla, FolderKind::Workstation);
  }
  // Flattens each TempAlu2 row to "EXPED|ASIG|ASIGPTES", so an empty side stays visible: a line
  // with only a pending subject reads "12||Inglés de 1º".
  QStringList lineas() const {
    QStringList out;
    for (const auto& r : temporal("TempAlu2"))
      out << r.value("EXPED").toString() + "|" + r.value("ASIG").toString() + "|" +
                 r.value("ASIGPTES").toString();
    return out;
  }

  // Members are destroyed in reverse order, so the two details go before the master they are
  // linked to. Keep alumnos first.
  std::unique_ptr<TableDataset> alumnos, asignaturas, pendientes;
};

TEST_F(FichaTest, SubjectsAndPendingSubjectsGoSideBySide) {
  struct Caso {
    QStringList asig, ptes, esperadas;
  };
  // The longer list sets the number of lines. In the second case XXX is dropped without leaving a
  // gap, so four named pending subjects stand against two subjects and give four lines. An unknown
  // code among the subjects behaves differently: ZZZ keeps its line, with no text. No subjects at
  // all means no lines.
  const Caso casos[] = {
      {{"LEN", "MAT", "ING", "FIS"},
       {"HIS", "MAT"},
       {"12|Lengua Castellana y Literatura|Geografía e Historia de 1º",
        "12|Matemáticas|Matemáticas de 1º", "12|Inglés|", "12|Física y Química|"}},
      {{"LEN", "MAT"},
       {"HIS", "XXX", "MAT", "ING", "FIS"},  // XXX has no name: left out
       {"12|Lengua Castellana y Literatura|Geografía e Historia de 1º",
        "12|Matemáticas|Matemáticas de 1º", "12||Inglés de 1º", "12||Física y Química de 1º"}},
      {{"LEN", "ZZZ"},
       {},
       {"12|Lengua Castellana y Literatura|", "12||"}},  // an unknown code: a blank line
      {{}, {}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE((c.asig.join(",") + "/" + c.ptes.join(",")).toStdString());
    for (TableDataset* t : {asignaturas.get(), pendientes.get()})
      while (!t->isEmpty()) t->remove();  // the pupil's rows only: the other pupil's stay
    materias(c.asig, c.ptes);
    // The whole scratch table is compared, so the fill must replace what the previous case left; a
    // leftover row would break the next comparison.
    tav::pupils::LlenarTablasFicha(p, datos());
    EXPECT_EQ(lineas(), c.esperadas);
  }
}

TEST_F(FichaTest, ThePupilRowIsCopiedAsShownWithoutKeysAndWithBlankDates) {
  // The record stays in edit mode for the whole test, to show that the fill takes the values on
  // screen and not the stored ones.
  alumnos->edit();
  alumnos->field("NOMBRE")->setValue("ANA MARÍA");  // not saved yet
  tav::pupils::LlenarTablasFicha(p, datos());
  const auto filas = temporal("TempAlum");
  ASSERT_EQ(filas.size(), 1);
  const QVariantMap& r = filas[0];
  EXPECT_EQ(r.value("NOMBRE"), "ANA MARÍA");
  EXPECT_EQ(r.value("EXPED"), "12");
  EXPECT_EQ(r.value("FENAC").toDate(), QDate(2011, 3, 14));
  EXPECT_TRUE(r.value("F_INGRESO").isNull());  // a blank date, not 30/12/1899
  EXPECT_TRUE(r.value("DATE_EVAL").isNull());
  for (const char* clave : {"AAN", "TNCG", "TNCGAAN"})
    EXPECT_EQ(r.value(clave).toString(), "") << clave;
  EXPECT_EQ(r.value("DISCAPA"), "Psíquica");
  EXPECT_EQ(r.value("OBS1").toString().size(), 50);
  // The 25th character is the space after CONSTITUCIÓN, and it is gone when the value is read
  // back, hence 24 characters here.
  EXPECT_EQ(r.value("PARADA"), "PLAZA DE LA CONSTITUCIÓN");  // cut at 25
  EXPECT_EQ(r.value("ANO").toInt(), 2025);
  EXPECT_EQ(r.value("ACNEE"), true);
  // RESIDENCIA has no value in the source row and must arrive as a plain false, not as null.
  EXPECT_EQ(r.value("RESIDENCIA"), false);
  EXPECT_EQ(r.value("MODALIDAD"), "Ciencias");
  EXPECT_EQ(r.value("SUBMODALI"), "Opción: Biosanitaria");

  // The row's own code 4 was checked above. Codes without a text, 9 and X, pass through unchanged,
  // and an empty code stays empty.
  const std::pair<const char*, const char*> discapacidades[] = {{"1", "Auditiva"},
                                                                {"5", "T. G. Personalidad"},
                                                                {"7", "Sobredotación Intelectual"},
                                                                {"9", "9"},
                                                                {"", ""},
                                                                {"X", "X"}};
  for (const auto& [codigo, texto] : discapacidades) {
    alumnos->field("DISCAPACID")->setValue(codigo);
    tav::pupils::LlenarTablasFicha(p, datos());
    EXPECT_EQ(temporal("TempAlum").value(0).value("DISCAPA").toString(), texto) << codigo;
  }
  // Drops the pending edits, so nothing typed by the test reaches ALUMNOS.
  alumnos->cancel();
}

// What the row keeps as codes goes to the card in words: the school year of ANO, and the names
// the code tables give the country, the street type and the enrolment type. A code a table does
// not hold prints as it is, but for the country, which falls back on the nation the row names.
TEST_F(FichaTest, CodesGoToTheCardInWords) {
  struct Caso {
    QVariant ano;
    const char *pais, *nacion, *via, *matricula;
    const char *cursoAcad, *nomPais, *nomVia, *nomMatric;
  };
  // Country 011 is not in PAISES: with NACION filled the card shows ESPAÑA, and with NACION empty
  // too it shows the bare 011. A year of 2025 becomes "2025-2026", while a null year gives an
  // empty text and not a range built from zero.
  const Caso casos[] = {
      {2025, "504", "MARRUECOS", "AV", "OFI", "2025-2026", "MARRUECOS", "AVENIDA", "OFICIAL"},
      {2026, "724", "", "", "", "2026-2027", "ESPAÑA", "", ""},
      {2026, "011", "ESPAÑA", "XX", "LIBRE", "2026-2027", "ESPAÑA", "XX", "LIBRE"},
      {QVariant(), "011", "", "AV", "OFI", "", "011", "AVENIDA", "OFICIAL"},
  };
  alumnos->edit();
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.pais) + "/" + c.via + "/" + c.matricula);
    // Blank values go through clear(), so that a numeric field such as ANO ends up null instead of
    // being given an empty text. Every case sets all five fields, so nothing carries over from the
    // one before.
    auto pon = [&](const char* campo, const QVariant& v) {
      if (v.isNull() || v.toString().isEmpty())
        alumnos->field(campo)->clear();
      else
        alumnos->field(campo)->setValue(v);
    };
    pon("ANO", c.ano);
    pon("CODIGOPAIS", c.pais);
    pon("NACION", c.nacion);
    pon("TIPOVIA", c.via);
    pon("OFLIB", c.matricula);
    tav::pupils::LlenarTablasFicha(p, datos());
    const QVariantMap r = temporal("TempAlum").value(0);
    EXPECT_EQ(r.value("CURSOACAD").toString(), c.cursoAcad);
    EXPECT_EQ(r.value("NOMPAIS").toString(), QString::fromUtf8(c.nomPais));
    EXPECT_EQ(r.value("NOMVIA").toString(), c.nomVia);
    EXPECT_EQ(r.value("NOMMATRIC").toString(), c.nomMatric);
  }
  alumnos->cancel();
}

// The card prints the whole domicile on one line, as the record holds it: the street type in
// words, the street, number, dwelling, floor, door, estate and district, each only when filled.
TEST_F(FichaTest, TheDomicileGoesWholeOnOneLine) {
  struct Caso {
    const char *via, *calle, *numero, *vivienda, *numViv, *piso, *puerta, *urba;
    const char* esperado;
  };
  // Type and street are joined by spaces; a full stop follows the number, the dwelling, its
  // number, the floor with its door, and the estate, which also gains "Urb.". Thus 14, 2 and B
  // give "14. 2 B.", and a street without number runs straight into "Bloque.". The fourth text, 96
  // characters long, must arrive uncut, and an empty domicile leaves no stray stop.
  const Caso casos[] = {
      {"AV", "DEL PEZ", "14", "", "", "2", "B", "", "AVENIDA DEL PEZ 14. 2 B."},
      {"", "OLMOS", "", "Bloque", "4", "", "", "LOS PINOS", "OLMOS Bloque. 4. Urb. LOS PINOS."},
      {"XX", "MAYOR", "3", "", "", "", "", "", "XX MAYOR 3."},  // a type VIASTIPO does not hold
      {"AV", "DE LA CONSTITUCIÓN ESPAÑOLA DE 1978", "120", "Escalera", "2", "10", "IZ",
       "LAS ACACIAS DEL NORTE",
       "AVENIDA DE LA CONSTITUCIÓN ESPAÑOLA DE 1978 120. Escalera. 2. 10 IZ. Urb. LAS ACACIAS DEL "
       "NORTE."},
      {"", "", "", "", "", "", "", "", ""},
  };
  alumnos->edit();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esperado);
    const std::pair<const char*, const char*> campos[] = {
        {"TIPOVIA", c.via},       {"DIRECCION", c.calle}, {"NUM_VIA", c.numero},
        {"VIVIENDA", c.vivienda}, {"NUM_VIV", c.numViv},  {"PISO", c.piso},
        {"PUERTA", c.puerta},     {"URBA", c.urba}};
    for (const auto& [campo, valor] : campos)
      alumnos->field(campo)->setValue(QString::fromUtf8(valor));
    tav::pupils::LlenarTablasFicha(p, datos());
    const QVariantMap r = temporal("TempAlum").value(0);
    EXPECT_EQ(r.value("DOMICILIO").toString(), QString::fromUtf8(c.esperado));
    // The parts themselves too, for a model that lays them out its own way.
    EXPECT_EQ(r.value("NUM_VIA").toString(), c.numero);
    EXPECT_EQ(r.value("PISO").toString(), c.piso);
    EXPECT_EQ(r.value("PUERTA").toString(), c.puerta);
  }
  alumnos->cancel();
}

// The number of pictures in a laid-out report, as pdfimages lists them.
int imagenesPdf(const tav::report::Document& doc) {
  // The folder and the PDF in it vanish on return, so the listing must finish before then.
  QTemporaryDir dir;
  const QString pdf = dir.filePath("informe.pdf");
  EXPECT_TRUE(tav::report::exportPdf(doc, pdf, nullptr));
  QProcess lista;
  lista.start("pdfimages", {"-list", pdf});
  EXPECT_TRUE(lista.waitForFinished(30000));
  // pdfimages prints two heading lines and then one per picture, so three lines mean one picture.
  // If it prints nothing, the split still yields one piece and the result is -1, which matches
  // neither count the tests expect.
  return int(QString::fromUtf8(lista.readAllStandardOutput()).trimmed().split('\n').size()) - 2;
}

TEST_F(FichaTest, TheCardAndTheCoverPrintThePupil) {
  materias({"LEN", "MAT"}, {"HIS"});
  for (const QString& plantilla :
       {tav::pupils::kPlantillaFichaAlumno, tav::pupils::kPlantillaCaratulaExpediente}) {
    SCOPED_TRACE(plantilla.toStdString());
    servicios.informes.clear();
    // This call also fills the scratch tables that the layouts further down read; nothing else in
    // this test does. The template's name is only recorded by the test services, and the real
    // layout is made later with GeneraInforme.
    tav::pupils::ImprimirFichaAlumno(p, datos(), plantilla);
    EXPECT_EQ(servicios.informes, QStringList{plantilla});
    // QFile::copy refuses to overwrite, so any template already there has to go first.
    QFile::remove(p.PathPrograma + plantilla);
    ASSERT_TRUE(
        QFile::copy(tavtest::kProgramaConstruido + "/" + plantilla, p.PathPrograma + plantilla));
  }
  const QString ficha = informetest::textoPdf(
      tav::common::GeneraInforme(p, p.PathPrograma + tav::pupils::kPlantillaFichaAlumno));
  EXPECT_TRUE(informetest::enOrden(
      ficha, {"IES RIBERA DEL TAJO", "Ficha del Alumno/a", "ANA GARCÍA LÓPEZ", "12345678Z",
              "14/03/2011", "Nacionalidad", "MARRUECOS", "País", "MARRUECOS", "Curso escolar",
              "2025-2026", "ESO", "Ciencias", "Opción: Biosanitaria",
              "AVENIDA DE LA PAZ 4. 3 B.", "Psíquica", "Asignaturas", "Asignaturas pendientes",
              "Lengua Castellana y Literatura", "Geografía e Historia de 1º", "Matemáticas"}));
  EXPECT_FALSE(ficha.contains("1899"));
  // These are the raw forms: the country code, the street type before its street, and the bare
  // year where the school year belongs.
  for (const char* codigo : {"504", "AV DE", "Curso 2025"})
    EXPECT_FALSE(ficha.contains(codigo)) << codigo;
  EXPECT_EQ(ficha.count('\f'), 1);  // one page

  // The photograph, when the pupil has one, on both.
  for (const QString& plantilla :
       {tav::pupils::kPlantillaFichaAlumno, tav::pupils::kPlantillaCaratulaExpediente})
    EXPECT_EQ(imagenesPdf(tav::common::GeneraInforme(p, p.PathPrograma + plantilla)), 0);
  // Only the photograph changes between the two counts, with no refill of the scratch tables, so
  // the step from 0 to 1 shows that the picture is fetched while the report is laid out.
  row("FOTOS", {{"EXPED", "12"}, {"FOTO", uitest::encodedPicture(Qt::darkCyan, "BMP")}},
      FolderKind::Photos);
  for (const QString& plantilla :
       {tav::pupils::kPlantillaFichaAlumno, tav::pupils::kPlantillaCaratulaExpediente})
    EXPECT_EQ(imagenesPdf(tav::common::GeneraInforme(p, p.PathPrograma + plantilla)), 1);

  const QString caratula = informetest::textoPdf(
      tav::common::GeneraInforme(p, p.PathPrograma + tav::pupils::kPlantillaCaratulaExpediente));
  EXPECT_TRUE(informetest::enOrden(
      caratula, {"IES RIBERA DEL TAJO", "EXPEDIENTE ACADÉMICO", "Nº de expediente: 12",
                 "GARCÍA LÓPEZ, ANA", "12345678Z", "14/03/2011", "Curso escolar", "2025-2026",
                 "Matrícula", "OFICIAL", "Domicilio", "AVENIDA DE LA PAZ 4. 3 B."}));
  EXPECT_FALSE(caratula.contains("1899"));
  // The space after OFI is needed, since the expected word OFICIAL begins with the same letters.
  for (const char* codigo : {"OFI ", "AV DE", "Curso 2025"})
    EXPECT_FALSE(caratula.contains(codigo)) << codigo;
}

}  // namespace
