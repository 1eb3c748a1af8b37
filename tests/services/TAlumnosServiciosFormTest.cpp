// The assignment forms over a small school: three pupils of 1st of ESO A (one withdrawn), one of
// B, the canteen with two fares and one activity.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "BuildFolders.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/Listados.h"
#include "report/Renderer.h"
#include "Instalacion.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "services/TAlumnosServiciosForm.h"

using namespace tav::services;
using tav::common::FolderKind;
using tav::data::TableDataset;

namespace {

// Fixture shared by the tests of the services form and the activities form. A test picks a class
// and a fare with elegir, has Contar fill the work table Tabla, changes rows with marcar, and has
// Guardar carry the marks over to FACTURAC, which lineas reads back from the file.
class AsignacionForm : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"TARIFAS", "FACTURAC", "PAGADOR", "ALUMNOS", "CONCEPT", "NIVELES",
                          "NIVCUR"})
      create(QString::fromLatin1(t));
    // The element type comes from the first entry, the one spelled std::pair. The plain braces
    // after it convert to that type, so the first entry must keep its explicit type.
    for (const auto& [c, d] : {std::pair{1, "ENSEÑANZA"}, {2, "TRANSPORTE"}, {3, "COMEDOR"},
                               {4, "RESIDENCIA"}, {6, "ACTIVIDADES"}})
      row(QStringLiteral("CONCEPT"), {{"CONCEPTO", c}, {"DESCRIPCIO", QString::fromUtf8(d)}});
    row(QStringLiteral("NIVELES"), {{"NIVELES", "ESO"}});
    row(QStringLiteral("NIVCUR"), {{"NIVEL", "ESO"}, {"CURSO", "2"}});
    row(QStringLiteral("NIVCUR"), {{"NIVEL", "ESO"}, {"CURSO", "1"}});
    // CC is the concept number followed by the fare code, so concept 3 with code M1 gives 3M1. The
    // tests write this key into TARIFA, and it is the tail of EXPEDCC in the billing lines.
    auto tarifa = [&](int concepto, const char* codigo, const char* descripcion, double euros) {
      QVariantMap f{{"CONCEPTO", concepto},
                    {"CODIGO", codigo},
                    {"CC", QString::number(concepto) + codigo},
                    {"DESCRIPCIO", descripcion},
                    {"FACTURACIO", euros},
                    {"FACTURABLE", true}};
      // Ten months are switched on, and July and August are left out. Every yearly total below is
      // therefore ten times the fare: 12.10 gives 121.00 and 60.00 gives 600.00.
      for (const char* m : {"SEP", "OCT", "NOV", "DIC", "ENE", "FEB", "MAR", "ABR", "MAY", "JUN"})
        f[m] = true;
      row(QStringLiteral("TARIFAS"), f);
    };
    tarifa(3, "M1", "COMEDOR MEDIODIA", 12.10);
    tarifa(3, "M5", "COMEDOR CINCO DIAS", 60.00);
    tarifa(6, "AJ", "AJEDREZ", 15.00);
    // TNCG packs TURNO, NIVEL, CURSO and GRUPO with padding, so its blanks count: D, then ESO and
    // two blanks, then 1 and two blanks, then the group. A non-empty BAJA is what makes a pupil
    // withdrawn.
    auto alumno = [&](const char* exped, const char* nombre, const char* grupo, const char* baja) {
      row(QStringLiteral("ALUMNOS"),
          {{"EXPED", exped}, {"NOMBRE", nombre}, {"APELLIDO1", "RUIZ"}, {"TURNO", "D"},
           {"NIVEL", "ESO"}, {"CURSO", "1"}, {"GRUPO", grupo}, {"BAJA", baja},
           {"TNCG", QStringLiteral("DESO  1  ") + grupo}});
    };
    alumno("10", "ANA", "A", "");
    alumno("11", "BEA", "A", "");
    alumno("12", "CARLOS", "A", "01");
    alumno("13", "DAVID", "B", "");
    // Only pupil 10 has a payer. Lines of the others keep PAG_OCT empty, which shows as two blanks
    // in a row in the text from lineas.
    row(QStringLiteral("PAGADOR"), {{"EXPED", "10"}, {"NUM", 3}});
  }

  // Goes from the general choice to the particular one. On a combo box that is not editable,
  // setCurrentText does nothing when the text is not yet in the list, so a fare must come after
  // the concept it belongs to. A null concepto leaves the concept box alone, as the activities
  // test needs.
  void elegir(TAsignacionAlumnosForm& f, const char* concepto, const char* tarifa) {
    f.TurnoEdit->setText(QStringLiteral("D"));
    f.NivelBox->setCurrentText(QStringLiteral("ESO"));
    f.CursoBox->setCurrentText(QStringLiteral("1"));
    f.GrupoBox->setCurrentText(QStringLiteral("A"));
    if (concepto) f.ConceptosComboBox->setCurrentText(QString::fromUtf8(concepto));
    f.TarifasComboBox->setCurrentText(QString::fromUtf8(tarifa));
  }
  // The work rows as "EXPED tick fare".
  static QStringList filas(TAsignacionAlumnosForm& f, const char* marca) {
    QStringList out;
    TableDataset& t = *f.Tabla;
    t.forEachRow([&] {
      // The fare is added only if the work table has a TARIFA field. A services row without a fare
      // thus ends in a blank, "10 - ", while an activities row is just "10 -".
      out << t.field("EXPED")->asString().trimmed() + u' ' +
                 (t.field(marca)->asBoolean() ? "x" : "-") +
                 (t.findField("TARIFA") ? u' ' + t.field("TARIFA")->asString().trimmed() : "");
      return true;
    });
    return out;
  }
  // A null tarifa leaves the row's fare as it was, while an empty string clears it. ASSERT_TRUE
  // needs a function returning void, and when it fails it leaves only this helper, not the calling
  // test.
  void marcar(TAsignacionAlumnosForm& f, const char* exped, const char* marca, bool si,
              const char* tarifa = nullptr) {
    TableDataset& t = *f.Tabla;
    ASSERT_TRUE(t.locate(QStringLiteral("EXPED"), QString::fromLatin1(exped)));
    t.edit();
    t.field(marca)->setValue(si);
    if (tarifa) t.field("TARIFA")->setValue(QString::fromLatin1(tarifa));
    t.post();
  }
  QStringList lineas() {
    QStringList out;
    // Reads the table itself and not the form, so it shows what was really saved. TOTAL is turned
    // into text with two decimals, which keeps floating-point noise out of the comparison.
    for (const auto& r : rows(QStringLiteral("FACTURAC")))
      out << r["EXPEDCC"].toString() + u' ' + r["PAG_OCT"].toString() + u' ' +
                 QString::number(r["TOTAL"].toDouble(), 'f', 2);
    return out;
  }
};

TEST_F(AsignacionForm, ServiciosAsignaUnaVezQuitaYMarcaAlAlumno) {
  {
    // Each form lives in a block of its own. The next one has to find the assignments in the
    // tables, since nothing survives in memory.
    TAlumnosServiciosForm f(p);
    f.Contar();
    EXPECT_EQ(messages().value(0),
              QStringLiteral("DATOS INCOMPLETOS.\nAl menos debe indicar el Nivel y el SERVICIO a "
                             "asignar."));
    elegir(f, "COMEDOR", "COMEDOR MEDIODIA");
    EXPECT_EQ(f.CursoBox->count(), 2);
    EXPECT_EQ(f.GrupoBox->count(), 2);
    f.Contar();
    // The withdrawn pupil is left out; nobody has the canteen yet.
    EXPECT_EQ(filas(f, "SERV"), QStringList({"10 - ", "11 - "}));
    // The fare chosen in the box was not copied to the rows by Contar, so each row is given its
    // own here, by its CC key.
    marcar(f, "10", "SERV", true, "3M1");
    marcar(f, "11", "SERV", true, "3M5");
    f.Guardar();
  }
  // EXPEDCC is the pupil's number followed by the fare's CC: 10 and 3M1 make 103M1.
  EXPECT_EQ(lineas(), QStringList({"103M1 3 121.00", "113M5  600.00"}));
  {
    // Opened again: both are found as having the canteen. "Marcar todos" with "copiar el 1º"
    // gives the second the first one's fare: its line changes fare, still one line each.
    TAlumnosServiciosForm f(p);
    elegir(f, "COMEDOR", "");
    f.Contar();
    EXPECT_EQ(filas(f, "SERV"), QStringList({"10 x 3M1", "11 x 3M5"}));
    f.MarcarTodos(true);
    f.Guardar();
  }
  EXPECT_EQ(lineas(), QStringList({"103M1 3 121.00", "113M1  121.00"}));
  QStringList comedor;
  // Saving also sets the COMEDOR mark on the pupil's own record. Pupils 12 and 13 were not in the
  // work table and stay unmarked.
  for (const auto& r : rows(QStringLiteral("ALUMNOS")))
    if (r["COMEDOR"].toBool()) comedor << r["EXPED"].toString();
  EXPECT_EQ(comedor, QStringList({"10", "11"}));
  {
    TAlumnosServiciosForm f(p);
    elegir(f, "COMEDOR", "");
    f.Contar();
    // The empty string matters: it clears the fare along with the mark, where leaving the argument
    // out would keep 3M1 in the row.
    marcar(f, "11", "SERV", false, "");
    f.Guardar();
  }
  EXPECT_EQ(lineas(), QStringList({"103M1 3 121.00"}));
}

TEST_F(AsignacionForm, QuitarUnServicioCobradoPreguntaAntes) {
  {
    TAlumnosServiciosForm f(p);
    elegir(f, "COMEDOR", "COMEDOR MEDIODIA");
    f.Contar();
    f.MarcarTodos(true);
    // Both rows end up with 3M1 whatever fare MarcarTodos left in them, so the two lines saved are
    // known.
    marcar(f, "10", "SERV", true, "3M1");
    marcar(f, "11", "SERV", true, "3M1");
    f.Guardar();
  }
  {
    // The payment is written straight into the file while no form is open. Record 1 is the line of
    // pupil 10, and it is locked around the update.
    auto t = tav::dbf::Table::open(path(QStringLiteral("FACTURAC")));
    t->lockRecord(1);
    auto r = t->read(1);
    r.setValue(QStringLiteral("P_SEP"), true);
    t->update(r);
    t->unlockRecord(1);
  }
  sink->messages.clear();
  // The answer has to be queued before Guardar, because the question comes up inside that call.
  // The messages are cleared first so that the count below covers this question alone.
  sink->answers = {tav::ui::Button::No};
  TAlumnosServiciosForm f(p);
  elegir(f, "COMEDOR", "COMEDOR MEDIODIA");
  f.Contar();
  // Both pupils lose the mark but only one has a paid month, hence the "1" in the question.
  // Answering No keeps that line, while the unpaid one of pupil 11 is still deleted.
  f.MarcarTodos(false);
  f.Guardar();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("1 de los alumnos")));
  EXPECT_EQ(lineas(), QStringList({"103M1 3 121.00"}));  // kept with its paid September
}

TEST_F(AsignacionForm, ActividadesSeAdscribenYSeQuitan) {
  TAlumnosActividadesForm f(p);
  elegir(f, nullptr, "AJEDREZ");
  f.Contar();
  EXPECT_EQ(filas(f, "ACTIV"), QStringList({"10 -", "11 -"}));
  marcar(f, "11", "ACTIV", true);
  f.Guardar();
  EXPECT_EQ(lineas(), QStringList({"116AJ  150.00"}));
  EXPECT_EQ(filas(f, "ACTIV"), QStringList({"10 -", "11 x"}));  // the form stays, shown anew
  // There is no new Contar here: the rows shown again by the first Guardar are edited directly, so
  // they must be usable for a second save.
  marcar(f, "11", "ACTIV", false);
  f.Guardar();
  EXPECT_EQ(lineas(), QStringList());
}

TEST_F(AsignacionForm, LasListasDeAlumnosConElServicio) {
  // The reports are read from the program folder of the test installation, so the built templates
  // are copied there first. QFile::copy does not overwrite and returns false if the target exists.
  for (const char* t : {"Inf_AlSe.TLA", "Inf_AlAc.TLA"})
    ASSERT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/" + t, p.PathPrograma + t)) << t;
  create(QStringLiteral("CENTRO"));
  row(QStringLiteral("CENTRO"), {{"NOMBRE", "IES DE PRUEBA"}});
  row(QStringLiteral("ALUMNOS"), {{"EXPED", "14"}, {"NOMBRE", "ELENA"}, {"APELLIDO1", "RUIZ"},
                                  {"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "1"},
                                  {"GRUPO", "B"}, {"TNCG", "DESO  1  B"}});
  {
    TAlumnosServiciosForm f(p);
    elegir(f, "COMEDOR", "COMEDOR MEDIODIA");
    // An empty group widens the choice to the whole course, which is how pupils 13 and 14 of group
    // B get into the work table.
    f.GrupoBox->setCurrentText(QString());
    f.Contar();
    marcar(f, "10", "SERV", true, "3M1");
    marcar(f, "13", "SERV", true, "3M5");
    marcar(f, "14", "SERV", true, "3M5");
    f.Guardar();
  }
  TAlumnosServiciosForm f(p);
  elegir(f, "COMEDOR", "");
  f.Contar();
  f.ImprimirInforme(TAsignacionAlumnosForm::PorGrupo);  // group A
  EXPECT_EQ(servicios.informes, QStringList({"Inf_AlSe.TLA"}));
  // Pupils 13 and 14 have the canteen too, but the form was counted for group A, so only the line
  // of pupil 10 reaches the report's table.
  EXPECT_EQ(column(QStringLiteral("TempS_A1"), QStringLiteral("EXPEDCC"), FolderKind::Workstation),
            QStringList({"103M1"}));
  f.GrupoBox->setCurrentText(QString());
  f.Contar();
  f.ImprimirInforme(TAsignacionAlumnosForm::PorCurso);
  // The second print replaces the rows of the first: pupil 10 appears once, not twice.
  EXPECT_EQ(column(QStringLiteral("TempS_A1"), QStringLiteral("EXPED"), FolderKind::Workstation),
            QStringList({"10", "13", "14"}));
  // The document is built from the work tables left by the last print, the one by course, so it
  // must come before anything else prints. That is why the total is 3.
  const auto doc = tav::common::GeneraInforme(p, p.PathPrograma + "Inf_AlSe.TLA");
  tav::report::renderPageImage(doc, 0, 60)
      .save(tavtest::binaryDir() + "/screenshots/servicios_Inf_AlSe.TLA.png");
  EXPECT_TRUE(informetest::enOrden(
      informetest::textoPdf(doc),
      {"Alumnos y Servicios", "COMEDOR", "Nivel: ESO", "RUIZ , ANA", "COMEDOR MEDIODIA",
       "RUIZ , DAVID", "COMEDOR CINCO DIAS", "RUIZ , ELENA", "Total: 3"}));

  // An activity nobody has prints nothing.
  TAlumnosActividadesForm a(p);
  elegir(a, nullptr, "AJEDREZ");
  a.Contar();
  a.ImprimirInforme(TAsignacionAlumnosForm::Todos);
  // Both entries come from the two services prints above. The activities report would have added
  // Inf_AlAc.TLA.
  EXPECT_EQ(servicios.informes, QStringList({"Inf_AlSe.TLA", "Inf_AlSe.TLA"}));
}

}  // namespace
