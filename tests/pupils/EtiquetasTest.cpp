// Address labels, covers and student cards: the addressee and address chosen per label, the
// blank labels of a part-used sheet, "Elaborar" and "Imprimir" of the two forms, and the label
// sheet, cover and card as printed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

#include "BuildFolders.h"
#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/Listados.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "pupils/oficina/Etiquetas.h"
#include "pupils/oficina/TEtiquetasAlumnosGruposForm.h"
#include "pupils/oficina/TEtiquetasAlumnosSeleccionadosGruposForm.h"
#include "report/Renderer.h"
#include "ui/DbGrid.h"

namespace {

using namespace tav::pupils;
using FolderKind = tav::common::FolderKind;

// ---- the rules ------------------------------------------------------------------------------

TEST(EtiquetasReglas, AddresseeAndAddressFollowTheirTwoChoices) {
  const QVariantMap alumno = {
      {"NOMBRE", "Ana"}, {"APELLIDO1", "García"}, {"APELLIDO2", "López"}, {"SEXO", "M"},
      {"CORREONOM", "Familia García"}, {"CORREOSEXO", "H"}, {"CORREODOM", "C/ Mayor 1"},
      {"CORREOCP", "45001"}, {"CORREOLOC", "Toledo"},
      {"TIPOVIA", "CL"}, {"DIRECCION", "Ancha"}, {"NUM_VIA", "2"}, {"PISO", "1"}, {"PUERTA", "A"},
      {"CP", ""}, {"LOCALIDAD", "Bargas"},
      {"NOMPADRE", "Juan"}, {"APELLPADRE", "García Gil"}, {"P_DIREC", "Av. Europa 3"},
      {"P_CP", "28001"}, {"P_LOCAL", "Madrid"},
      {"NOMMADRE", "Rosa"}, {"APELLMADRE", "López Paz"}, {"M_DIREC", "Pza. Sol"},
      {"M_NUMVIA", "4"}, {"M_PISO", "3"}, {"M_CP", "45600"}, {"M_LOCAL", "Talavera"}};
  const auto valor = [&](const QString& campo) { return alumno.value(campo).toString(); };
  struct Caso {
    OpcionEtiqueta dirigida, domicilio;
    DestinoEtiqueta esperado;
  };
  using O = OpcionEtiqueta;
  const Caso casos[] = {
      {O::Defecto, O::Defecto, {"Familia García", "H", "C/ Mayor 1", "45001. Toledo"}},
      // No postcode: the place alone, without the separator. A domicile kept in parts is written
      // whole, number, floor and door included, as the mailing address composes it.
      {O::Alumnos, O::Alumnos, {"García López, Ana", "M", "CL. Ancha 2. 1 A.", "Bargas"}},
      // The father's name with his sex and the mother's address on one label.
      {O::Padre, O::Madre, {"García Gil, Juan", "H", "Pza. Sol 4. 3", "45600. Talavera"}},
      {O::Madre, O::Padre, {"López Paz, Rosa", "M", "Av. Europa 3", "28001. Madrid"}},
  };
  for (const Caso& c : casos) {
    const DestinoEtiqueta d = Destino(valor, c.dirigida, c.domicilio);
    SCOPED_TRACE(int(c.dirigida) * 10 + int(c.domicilio));
    EXPECT_EQ(d.Nombre, c.esperado.Nombre);
    EXPECT_EQ(d.Sexo, c.esperado.Sexo);
    EXPECT_EQ(d.Domicilio, c.esperado.Domicilio);
    EXPECT_EQ(d.Localidad, c.esperado.Localidad);
  }
}

TEST(EtiquetasReglas, BlankLabelsPutTheFirstPupilOnTheChosenLabel) {
  struct Caso {
    int filas, columnas, fila, columna, blancos;
  };
  const Caso casos[] = {
      {8, 2, 1, 1, 0},  {8, 2, 3, 1, 2}, {8, 2, 3, 2, 10}, {8, 2, 8, 2, 15},
      {0, 2, 3, 2, 0},  // no paper given: no blank label
      {8, 0, 3, 2, 0},  {8, 2, 9, 1, 0}, {8, 2, 1, 3, 0}, {8, 2, 0, 2, 0},
      {1, 2, 1, 2, 1},  // the second cover of a sheet
  };
  for (const Caso& c : casos)
    EXPECT_EQ(EtiquetasEnBlanco(c.filas, c.columnas, c.fila, c.columna), c.blancos)
        << c.filas << "x" << c.columnas << " at " << c.fila << "," << c.columna;
  EXPECT_EQ(CursoAcademico(2004), "2004-2005");
}

// ---- the forms --------------------------------------------------------------------------------

class EtiquetasTest : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "NIVELES", "NIVCUR", "PAISES", "CENTRO"}) create(t);
    create("FOTOS", FolderKind::Photos);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}, {"CIUDAD", "TOLEDO"}});
    row("NIVELES", {{"NIVELES", "ESO"}, {"DESCRIPCIO", "Secundaria"}});
    row("NIVELES", {{"NIVELES", "BACH"}, {"DESCRIPCIO", "Bachillerato"}});
    for (const auto& [n, c] : {std::pair{"ESO", "2"}, {"ESO", "1"}, {"BACH", "1"}})
      row("NIVCUR", {{"NIVEL", n}, {"CURSO", c}, {"NIVCURSO", QString(n) + c}});
    row("PAISES", {{"PAIS", "MARRUECOS"}, {"CODIGO", "504"}, {"NACIONALID", "MARROQUÍ"}});
    // ESO 1 A, shift D: nine who stay and one who left, in no particular order.
    const char* const nombres[][3] = {
        {"Ruiz", "Gil", "Pablo"},   {"Abad", "Mora", "Lucía"},  {"Soto", "Vega", "Marta"},
        {"Díaz", "Sanz", "Hugo"},   {"Martín", "Roca", "Eva"},  {"Núñez", "Paz", "Álvaro"},
        {"Cano", "Luna", "Sara"},   {"Ibáñez", "Ríos", "Noa"},  {"Ortega", "Sáez", "Iker"},
        {"Baños", "Cruz", "Leo"}};
    for (int i = 0; i < 10; ++i)
      alumno(QString("%1").arg(i + 1, 6, 10, QChar('0')), nombres[i][0], nombres[i][1],
             nombres[i][2], "D", "ESO", "1", "A", i == 9 ? "X" : "");
    // ESO 2 B: everybody has left.
    alumno("000020", "Vidal", "Mir", "Teo", "D", "ESO", "2", "B", "X");
    alumno("000021", "Pons", "Gala", "Ada", "D", "ESO", "2", "B", "X");
    row("FOTOS", {{"EXPED", "000002"}, {"FOTO", uitest::encodedPicture(Qt::darkCyan, "PNG")}},
        FolderKind::Photos);
  }

  void alumno(const QString& exped, const QString& ap1, const QString& ap2, const QString& nombre,
              const QString& turno, const QString& nivel, const QString& curso,
              const QString& grupo, const QString& baja) {
    row("ALUMNOS",
        {{"EXPED", exped},
         {"APELLIDO1", ap1},
         {"APELLIDO2", ap2},
         {"NOMBRE", nombre},
         {"SEXO", "M"},
         {"TURNO", turno},
         {"NIVEL", nivel},
         {"CURSO", curso},
         {"GRUPO", grupo},
         {"TNCG", turno + nivel + curso + grupo},
         {"BAJA", baja},
         {"DIRECCION", "C/ " + ap1 + " " + exped.right(2)},
         {"CP", "45001"},
         {"LOCALIDAD", "TOLEDO"},
         {"NOMPADRE", "Padre de " + nombre},
         {"APELLPADRE", ap1},
         {"NOMMADRE", "Madre de " + nombre},
         {"APELLMADRE", ap2},
         {"M_DIREC", "Av. Madre " + exped.right(2)},
         {"M_LOCAL", "BARGAS"},
         {"CORREONOM", "Familia " + ap1},
         {"CORREOSEXO", "H"},
         {"CORREODOM", "Correo " + exped.right(2)},
         {"CORREOCP", "45002"},
         {"CORREOLOC", "TOLEDO"},
         {"DNI", "0000" + exped},
         {"FENAC", QDate(2012, 5, 1 + exped.toInt() % 20)},
         {"NACION", exped == "000002" ? "MARRUECOS" : "ESPAÑA"}});
  }

  void elegir(TEtiquetasBase& f, const QString& turno, const QString& nivel,
              const QString& curso, const QString& grupo) {
    f.TurnoEdit->setText(turno);
    f.NivelBoxEdit->setCurrentText(nivel);
    f.CursoBoxEdit->setCurrentText(curso);
    f.GrupoBoxEdit->setCurrentText(grupo);
  }
  QList<QVariantMap> temporal(const QString& t) { return rows(t, FolderKind::Workstation); }
  QStringList columna(const QString& t, const QString& campo) {
    return column(t, campo, FolderKind::Workstation);
  }
  // Ticks the rows of the list whose names are given, by double clicks on their rows.
  void marcar(TEtiquetasAlumnosSeleccionadosGruposForm& f, const QStringList& nombres) {
    f.Tabla->first();
    while (!f.Tabla->eof()) {
      if (nombres.contains(f.Tabla->field("AAN")->asString().trimmed())) f.RecuentosDBGridDblClick();
      f.Tabla->next();
    }
  }
  void copiarPlantillas() {
    for (const char* t : {"Etq_Grup.TEA", "EtqGrupS.TEA", "LibroE.TEA", "CarnetE.TEA"})
      QFile::copy(tavtest::kProgramaConstruido + "/" + t, p.PathPrograma + t);
  }
};

TEST_F(EtiquetasTest, GroupLabelsGatherThosePupilsWhoStayWithTheAddressChosen) {
  TEtiquetasAlumnosGruposForm f(p);
  EXPECT_EQ(f.windowTitle(), "Etiquetas de Direcciones por Grupos");
  EXPECT_FALSE(f.BotonImprimir->isEnabled());
  EXPECT_FALSE(f.RecuentosDBGrid->isVisibleTo(&f));
  EXPECT_EQ(f.NivelBoxEdit->count(), 3);  // a blank item, then ESO and BACH

  elegir(f, "D", "ESO", "1", "");
  f.BotonContarClick();
  EXPECT_EQ(messages().last(),
            "DATOS INCOMPLETOS.\nAl menos debe indicar el NIVEL, el CURSO y el GRUPO.");

  elegir(f, "D", "ESO", "2", "B");
  f.BotonContarClick();
  EXPECT_EQ(messages().last(), "No hay alumnos con tales condiciones");
  EXPECT_FALSE(f.BotonImprimir->isEnabled());
  elegir(f, "V", "ESO", "1", "A");
  f.BotonContarClick();
  EXPECT_EQ(messages().last(), "No existen alumnos con tales condiciones");

  elegir(f, "D", "ESO", "1", "A");
  f.DirigidaBox->setCurrentText("padre");
  f.DomicilioBox->setCurrentText("madre");
  f.BotonContarClick();
  EXPECT_EQ(f.Label2->text(), "9 alumnos");
  EXPECT_TRUE(f.BotonImprimir->isEnabled());
  const auto filas = temporal(kTempEGru);
  ASSERT_EQ(filas.size(), 9);  // the one who left is not there
  const QVariantMap& ruiz = filas[0];
  EXPECT_EQ(ruiz["AAN"], "Ruiz Gil, Pablo");
  EXPECT_EQ(ruiz["CORREONOM"], "Ruiz, Padre de Pablo");
  EXPECT_EQ(ruiz["CORREOSEXO"], "H");
  EXPECT_EQ(ruiz["CORREODOM"], "Av. Madre 01");
  EXPECT_EQ(ruiz["CORREOLOC"], "BARGAS");
  EXPECT_EQ(ruiz["PROVINCIA"].toString(), "");
  EXPECT_EQ(ruiz["COGER"], false);
  EXPECT_FALSE(columna(kTempEGru, "AAN").contains("Baños Cruz, Leo"));

  // The list is corrected in place before printing; the template is told to run.
  f.show();
  uitest::saveScreenshot(&f, "pupils_TEtiquetasAlumnosGruposForm");
  f.Tabla->first();
  const QString primero = f.Tabla->field("AAN")->asString().trimmed();
  f.Tabla->edit();
  f.Tabla->field("CORREODOM")->setValue("Corregida 9");
  f.BotonImprimirClick();
  EXPECT_EQ(servicios.informes, QStringList{"Etq_Grup.TEA"});
  int corregidas = 0;
  for (const auto& r : temporal(kTempEGru)) {
    if (r["AAN"] != primero) continue;
    EXPECT_EQ(r["CORREODOM"], "Corregida 9");
    ++corregidas;
  }
  EXPECT_EQ(corregidas, 1);
}

TEST_F(EtiquetasTest, TheGroupListComparesTheShiftAsTyped) {
  TEtiquetasAlumnosGruposForm f(p);
  auto grupos = [&] {
    QStringList out;
    for (int i = 0; i < f.GrupoBoxEdit->count(); ++i) out << f.GrupoBoxEdit->itemText(i);
    return out;
  };
  elegir(f, "", "ESO", "1", "");
  EXPECT_EQ(grupos(), QStringList{""});  // every pupil of the course has a shift
  elegir(f, "D", "ESO", "2", "");
  EXPECT_EQ(grupos(), (QStringList{"", "B"}));
  f.NivelBoxEdit->setCurrentText("BACH");  // BACH has no course 2: cleared, and the groups go
  EXPECT_EQ(f.CursoBoxEdit->currentText(), "");
  EXPECT_EQ(grupos(), QStringList{""});
}

// A sheet of 8 x 2 address labels started at row 3 of column 2: ten blank labels, then the
// pupils in name order down the rest of column 2 and on to the next sheet.
TEST_F(EtiquetasTest, SelectedLabelsStartOnTheChosenLabelOfThePartUsedSheet) {
  copiarPlantillas();
  TEtiquetasAlumnosSeleccionadosGruposForm f(p);
  f.setProperty("Tag", 1);
  f.show();
  EXPECT_EQ(f.PapelFilasEdit->value(), 8);
  EXPECT_EQ(f.PapelColumnasEdit->value(), 2);
  EXPECT_EQ(f.FilaEdit->value(), 1);
  EXPECT_EQ(f.ColumnaEdit->value(), 1);
  EXPECT_TRUE(f.DirigidaBox->isVisible());
  EXPECT_FALSE(f.ConfiguracionGroup->isVisible());

  elegir(f, "D", "ESO", "", "");
  f.BotonContarClick();
  EXPECT_EQ(messages().last(), "DATOS INCOMPLETOS.\nAl menos debe indicar el NIVEL y el CURSO.");
  elegir(f, "D", "ESO", "1", "");  // the group is optional
  f.BotonContarClick();
  ASSERT_EQ(f.Label2->text(), "9 alumnos");
  EXPECT_TRUE(f.ConfiguracionGroup->isVisible());
  const auto elaboradas = temporal(kTempEGrS);
  for (const auto& r : elaboradas) {
    EXPECT_EQ(r["COGER"], false);
    EXPECT_EQ(r["NACIONALID"].toString(), r["AAN"] == "Abad Mora, Lucía" ? "MARROQUÍ" : "");
  }

  f.FilaEdit->setValue(3);
  f.ColumnaEdit->setValue(2);
  f.BotonImprimirClick();
  EXPECT_EQ(messages().last(), "No hay alumnos seleccionados");
  EXPECT_TRUE(servicios.informes.isEmpty());

  QStringList todos;
  for (const auto& r : elaboradas) todos << r["AAN"].toString();
  marcar(f, todos);
  marcar(f, {"Soto Vega, Marta"});  // a second double click unticks
  f.BotonImprimirClick();
  EXPECT_EQ(servicios.informes, QStringList{"EtqGrupS.TEA"});
  const auto impresas = temporal(kTempEGru);
  ASSERT_EQ(impresas.size(), 10 + 8);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(impresas[i]["AAN"].toString(), "") << i;
  EXPECT_EQ(impresas[10]["AAN"], "Abad Mora, Lucía");
  EXPECT_EQ(impresas[10]["CURSOACAD"], "2025-2026");
  EXPECT_EQ(impresas[10]["DNI"], "0000000002");
  EXPECT_FALSE(columna(kTempEGru, "AAN").contains("Soto Vega, Marta"));
  uitest::saveScreenshot(&f, "pupils_TEtiquetasAlumnosSeleccionadosGruposForm_1");

  // On the sheet: rows 1-8 of column 1 and 1-2 of column 2 empty, the first pupil on row 3 of
  // column 2 (labels of 105 x 36 mm below a 4.5 mm margin), the last two on the next sheet.
  const auto doc = tav::common::GeneraInforme(p, p.PathPrograma + "EtqGrupS.TEA");
  ASSERT_EQ(doc.pageCount(), 2);
  std::vector<std::pair<int, QPointF>> nombres;
  for (size_t pg = 0; pg < doc.pages.size(); ++pg)
    for (const auto& prim : doc.pages[pg].items)
      if (auto* t = std::get_if<tav::report::TextItem>(&prim);
          t && !t->lines.isEmpty() && t->lines[0].startsWith("Sr. D. Familia"))
        nombres.push_back({int(pg), t->rect.topLeft()});
  ASSERT_EQ(nombres.size(), 8u);
  for (int k = 0; k < 8; ++k) {
    const int lugar = 10 + k;  // on the sheets, down each column
    SCOPED_TRACE(k);
    EXPECT_EQ(nombres[size_t(k)].first, lugar / 16);
    EXPECT_NEAR(nombres[size_t(k)].second.x(), (lugar % 16) / 8 * 105 + 8, 1e-6);
    EXPECT_NEAR(nombres[size_t(k)].second.y(), 4.5 + (lugar % 8) * 36 + 7, 1e-6);
  }
  const QString texto = informetest::textoPdf(doc);
  EXPECT_TRUE(informetest::enOrden(
      texto, {"Sr. D. Familia Abad", "Correo 02", "45002. TOLEDO", "Alumno/a: Abad Mora, Lucía",
              "Sr. D. Familia Cano", "\f", "Sr. D. Familia Ortega", "Sr. D. Familia Ruiz"}))
      << texto.toStdString();
  EXPECT_FALSE(texto.contains("Familia Soto"));
  tav::report::renderPageImage(doc, 0, 60)
      .save(tavtest::binaryDir() + "/screenshots/pupils_EtqGrupS.TEA.png");

  // With no paper given the first pupil takes the first label, whatever the start.
  f.PapelFilasEdit->setValue(0);
  f.FilaEdit->setValue(5);
  f.BotonImprimirClick();
  EXPECT_EQ(temporal(kTempEGru).first()["AAN"], "Abad Mora, Lucía");
  // The settings go back to the kind's at the next showing.
  f.hide();
  f.show();
  EXPECT_EQ(f.PapelFilasEdit->value(), 8);
  EXPECT_EQ(f.FilaEdit->value(), 1);
  EXPECT_EQ(f.FilaEdit->maximum(), 8);
}

// Covers (one sheet holds two, side by side) and cards (five rows of two) carry the pupil's
// photograph when there is one, and the school year.
TEST_F(EtiquetasTest, CoversAndCardsPrintThePhotographAndTheSchoolYear) {
  copiarPlantillas();
  struct Caso {
    int tag;
    QString titulo, plantilla;
    int filas;
    QStringList textos;
  };
  const Caso casos[] = {
      {2, "Libros Escolares. Portada", "LibroE.TEA", 1,
       {"IES RIBERA DEL TAJO", "LIBRO ESCOLAR", "Curso académico 2025-2026", "Lucía Abad Mora",
        "MARROQUÍ", "Hugo Díaz Sanz"}},
      {3, "Carnet Escolar", "CarnetE.TEA", 5,
       {"IES RIBERA DEL TAJO", "CARNET DE ESTUDIANTE", "Curso 2025-2026", "Lucía", "Abad Mora",
        "0000000002", "IES RIBERA DEL TAJO", "Hugo", "Díaz Sanz"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.plantilla.toStdString());
    TEtiquetasAlumnosSeleccionadosGruposForm f(p);
    f.setProperty("Tag", c.tag);
    f.show();
    EXPECT_EQ(f.windowTitle(), c.titulo);
    EXPECT_EQ(f.height(), 516);
    EXPECT_FALSE(f.DirigidaBox->isVisible());
    EXPECT_EQ(f.PapelFilasEdit->value(), c.filas);
    EXPECT_EQ(f.PapelColumnasEdit->value(), 2);
    elegir(f, "D", "ESO", "1", "A");
    f.BotonContarClick();
    marcar(f, {"Abad Mora, Lucía", "Díaz Sanz, Hugo"});
    f.BotonImprimirClick();
    EXPECT_EQ(servicios.informes.last(), c.plantilla);
    uitest::saveScreenshot(&f, "pupils_TEtiquetasAlumnosSeleccionadosGruposForm_" +
                                   QString::number(c.tag));
    const auto doc = tav::common::GeneraInforme(p, p.PathPrograma + c.plantilla);
    ASSERT_EQ(doc.pageCount(), 1);
    int fotos = 0;
    for (const auto& prim : doc.pages[0].items)
      if (std::holds_alternative<tav::report::ImageItem>(prim)) ++fotos;
    EXPECT_EQ(fotos, 1);  // Lucía has a photograph, Hugo none
    // Two labels share the lines of the text, so each text is looked for on its own.
    const QString texto = informetest::textoPdf(doc);
    for (const QString& t : c.textos) EXPECT_TRUE(texto.contains(t)) << t.toStdString();
    tav::report::renderPageImage(doc, 0, 60)
        .save(tavtest::binaryDir() + "/screenshots/pupils_" + c.plantilla + ".png");
  }
}

}  // namespace
