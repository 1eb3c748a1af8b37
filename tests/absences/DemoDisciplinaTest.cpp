// The demonstration school's discipline, and the pictures of the discipline forms on it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>

#include "EscuelaDemo.h"
#include "Instalacion.h"
#include "UiTestSupport.h"
#include "absences/Absences.h"
#include "absences/Disciplina.h"
#include "absences/TDisciplinaForm.h"
#include "absences/TExpedientesDisciplinariosForm.h"
#include "absences/TMotivosFaltasForm.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "ui/MessageBox.h"

namespace {

using Filas = QList<QVariantMap>;

// Checks the discipline data the demonstration school is built with, then opens the discipline
// forms over it. The first test reads the tables raw and compares incidents, descriptions and the
// one disciplinary file with each other. The second takes the pupil of that file and passes it on
// through the context, because the forms receive only the context; it must therefore be filled in
// before each form is built.
class DemoDisciplina : public tavtest::EscuelaDemoTest {
 protected:
  // A context on the demonstration school, as the program sets it after signing in.
  std::unique_ptr<tav::common::ContextoPrincipal> contexto() {
    // Qualified because this method hides the fixture's own; a plain call would recurse without
    // end.
    auto p = EscuelaDemoTest::contexto();
    p->MostrarFotos = true;
    tav::absences::registrarFormularios(p->Formularios);
    return p;
  }
};

TEST_F(DemoDisciplina, DescriptionsIncidentsAndOneNumberedFileWithWhatItsDocumentsRead) {
  const Filas motivos = tabla("MOTIVOS");
  ASSERT_GE(motivos.size(), 5);
  // The IDs run from 1 without gaps, in the order of the rows.
  for (int i = 0; i < motivos.size(); ++i) EXPECT_EQ(motivos[i].value("ID").toInt(), i + 1);
  const Filas incidentes = tabla("DISCIPLI");
  ASSERT_GE(incidentes.size(), 5);
  QSet<QString> alumnos;
  int marcados = 0;
  for (const auto& r : incidentes) {
    alumnos << r.value("EXPED").toString();
    EXPECT_FALSE(r.value("DESCRIPCIO").toString().isEmpty());
    EXPECT_FALSE(r.value("SANCION").toString().isEmpty());
    EXPECT_EQ(r.value("FECHA").toDate().year(), tav::demo::kAno);
    // A bool adds 0 or 1, so this counts the incidents flagged as having a file; the total must
    // equal the rows of EXPEDIEN.
    marcados += r.value("EXPEDIENTE").toBool();
  }
  EXPECT_GE(alumnos.size(), 3);
  const Filas expedientes = tabla("EXPEDIEN");
  ASSERT_EQ(expedientes.size(), 1);
  EXPECT_EQ(marcados, 1);
  const QVariantMap e = expedientes[0];
  EXPECT_EQ(e.value("NUMERO").toInt(), 1);
  // The key is the pupil's number followed by the file number in three digits, so file 1 ends in
  // "001".
  EXPECT_EQ(e.value("EXPED_NUM").toString(), e.value("EXPED").toString() + "001");
  EXPECT_GT(e.value("EDAD").toInt(), 10);
  for (const char* campo : {"ALUMNO", "INSTRUCTOR", "DESCRIPCIO", "MED_PROV", "PROPUESTA",
                            "RESOL_CE", "D_INCULPAD"})
    EXPECT_FALSE(e.value(campo).toString().isEmpty()) << campo;
  // The documents the school defined itself are named as their templates are written.
  EXPECT_EQ(tav::absences::DocumentosDisciplina(carpetaDatos()).at(8), "Compromiso de convivencia");
  // Position 19 is the last of the twenty captions.
  EXPECT_EQ(tav::absences::DocumentosExpediente(carpetaDatos()).at(19), "Índice del expediente");
}

TEST_F(DemoDisciplina, PicturesOfTheFormsOnTheDemoSchool) {
  auto p = contexto();
  const QString exped = tabla("EXPEDIEN").at(0).value("EXPED").toString();
  {
    p->ExpedActual = exped;
    tav::absences::TDisciplinaForm f(*p);
    f.resize(980, 680);
    // The form is not shown with show(), so its activation is called by hand before the label and
    // the summary are read.
    f.FormActivate();
    f.ComboBoxImpresion->setCurrentIndex(4);
    EXPECT_FALSE(f.NombreLabel->text().isEmpty());
    EXPECT_GE(f.Resumen().Graves, 1);
    uitest::saveScreenshot(&f, "TDisciplinaForm");
  }
  {
    p->ExpedActual = exped;
    // The flag travels in the context's state for this type, not as an argument, so it is set
    // before the form is built.
    p->Estado<tav::absences::EntregaExpedientes>().DesdeDisciplina = true;
    tav::absences::TExpedientesDisciplinariosForm f(*p);
    f.resize(900, 640);
    f.FormActivate();
    EXPECT_EQ(f.Label6->text(), "1 Expedientes");
    uitest::saveScreenshot(&f, "TExpedientesDisciplinariosForm");
  }
  // One form in two modes; each mode has its own picture name, or the second would overwrite the
  // first.
  for (auto modo : {tav::absences::TMotivosFaltasForm::Modo::Mantenimiento,
                    tav::absences::TMotivosFaltasForm::Modo::Seleccion}) {
    tav::absences::TMotivosFaltasForm f(*p, nullptr, modo);
    uitest::saveScreenshot(&f, modo == tav::absences::TMotivosFaltasForm::Modo::Seleccion
                                   ? "TMotivosFaltasForm-seleccion"
                                   : "TMotivosFaltasForm");
  }
}

}  // namespace
