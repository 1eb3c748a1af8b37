#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <csignal>
#include <stdexcept>

#include "CapturaMensaje.h"
#include "Instalacion.h"
#include "common/Accesos.h"
#include "common/TrabajoPendiente.h"
#include "dbf/Table.h"
#include "services/Remesas.h"
#include "services/SeleccionAlumnos.h"
#include "services/TFacturaInformeForm.h"
#include "services/TFacturacionForm.h"

using namespace tav::services;
using tav::ui::Button;

namespace {

class Facturacion : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"FACTURAC", "PAGADOR", "ALUMNOS", "REM_DAT", "TARIFAS", "NIVELES", "NIVCUR"})
      create(QString::fromLatin1(t));
    row("REM_DAT", {{"P_NIF", "Q2800001A"}, {"P_SUFIJO", "001"}, {"P_NOMBRE", "IES CERVANTES"},
                    {"P_ENTIDAD", "2100"}, {"P_OFICINA", "0001"}, {"P_FECHA", QDate(2026, 10, 1)},
                    {"O_NIF", "Q2800001A"}, {"O_SUFIJO", "001"}, {"O_NOMBRE", "IES CERVANTES"},
                    {"O_ENTIDAD", "2100"}, {"O_OFICINA", "0001"}, {"O_CONTROL", "12"},
                    {"O_CUENTA", "9999999999"}, {"OBSERVACIO", "Pago en secretaría"}});
    row("NIVELES", {{"NIVELES", "ESO"}});
    row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "1"}});
    row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "2"}});
    row("ALUMNOS", {{"EXPED", "101"}, {"APELLIDO1", "GARCIA"}, {"NOMBRE", "ANA"}, {"TURNO", "D"},
                    {"NIVEL", "ESO"}, {"CURSO", "1"}, {"GRUPO", "A"}});
    row("PAGADOR", {{"EXPED", "101"}, {"NUM", 1}, {"DNI", "1"}, {"NOMBRE", "PEDRO GARCIA"},
                    {"DOMBANCO", true}, {"ENTIDAD", "2100"}, {"OFICINA", "0001"},
                    {"CONTROL", "12"}, {"CUENTA", "1234567890"}});
    row("PAGADOR", {{"EXPED", "101"}, {"NUM", 2}, {"DNI", "2"}, {"NOMBRE", "MARIA LOPEZ"}});
    for (const auto& [cc, pag] : {std::pair{"3M1", "1"}, {"2R1", "1"}, {"6A1", "2"}})
      row("FACTURAC", {{"EXPED", "101"}, {"CONCEPTO", QString(cc).left(1).toInt()},
                       {"CC", cc}, {"EXPEDCC", QStringLiteral("101") + cc},
                       {"DESCRIPCIO", QStringLiteral("SERVICIO ") + cc}, {"OCT", 10.0},
                       {"PAG_OCT", pag}});
  }
  QStringList pagados() const {
    QStringList out;
    for (const auto& r : rows("FACTURAC")) out << (r["P_OCT"].toBool() ? "S" : "-");
    return out;
  }
};

TEST_F(Facturacion, TheFormRemitsListsCancelsAndPrintsTheCashNotices) {
  TFacturacionForm f(p);
  f.MesComboBox->setCurrentIndex(9);  // Octubre
  EXPECT_FALSE(f.BotonListado->isEnabled());
  // The folder as the program names it, whatever machine folder holds it.
  EXPECT_EQ(f.DirectorioRemesaEdit->text(), "C:\\TAVDATOS\\C2025");
  f.BotonRemesaElectronica->click();
  EXPECT_TRUE(messages().last().startsWith("Proceso concluido satisfactoriamente\n"));
  EXPECT_TRUE(messages().last().contains(QString::fromUtf8(
      "1 recibo por un total de 20,00 €.\nFichero para el banco: C:\\TAVDATOS\\C2025\\TAV32n19.TXT")))
      << messages().last().toStdString();
  EXPECT_EQ(f.Progreso->maximum(), 2);  // the two payers walked
  EXPECT_TRUE(f.Progreso->isHidden());
  EXPECT_EQ(pagados(), QStringList({"S", "S", "-"}));
  EXPECT_EQ(QFileInfo(QDir(p.PathDatos).filePath("TAV32n19.TXT")).size(), 164 * 7);
  EXPECT_TRUE(rows("REM_DAT")[0]["EUROS"].toBool());
  ASSERT_TRUE(f.BotonListado->isEnabled());
  f.BotonListado->click();
  EXPECT_EQ(servicios.informes.last(), "Inf_Reme.TLA");
  EXPECT_EQ(rows("TmpReme2", FolderKind::Workstation)[0]["MES"].toString(), "OCTUBRE");

  // Clicked again: nothing left to charge, the file stays whole and the office is told so.
  f.BotonRemesaElectronica->click();
  EXPECT_EQ(messages().last(),
            QString::fromUtf8("No hay recibos que cobrar en octubre: no se ha generado ningún fichero."));
  EXPECT_EQ(QFileInfo(QDir(p.PathDatos).filePath("TAV32n19.TXT")).size(), 164 * 7);
  EXPECT_FALSE(f.BotonListado->isEnabled());

  // Cancel: the question says how many marks go; "Cancelar" keeps them.
  sink->answers << Button::Cancel;
  f.ConceptoComboBox->setCurrentIndex(2);  // Transporte
  f.BotonAnularRemesa->click();
  // It names the month, the concept and the remittance whose marks go.
  EXPECT_TRUE(sink->messages.last().text.contains(QStringLiteral("Se desmarcará 1 mes cobrado por remesa.")));
  EXPECT_TRUE(sink->messages.last().text.contains(
      QString::fromUtf8("Se anulará la remesa de octubre (Transporte):\n- Remesa nº 1, hecha el ")))
      << sink->messages.last().text.toStdString();
  EXPECT_EQ(pagados(), QStringList({"S", "S", "-"}));
  EXPECT_EQ(sink->messages.last().defaultButton, Button::Cancel);  // Enter keeps the marks
  sink->answers << Button::Ok;
  f.BotonAnularRemesa->click();
  EXPECT_EQ(pagados(), QStringList({"S", "-", "-"}));
  EXPECT_EQ(messages().last(), QStringLiteral("Proceso concluido satisfactoriamente\n\nSe ha desmarcado 1 "
                                              "mes cobrado por remesa en octubre (Transporte): "
                                              "vuelven a estar pendientes de cobro."));

  // The cash payer's notice; the form closes after it.
  f.ConceptoComboBox->setCurrentIndex(0);
  f.BitBtn2->click();
  EXPECT_EQ(servicios.informes.last(), "Inf_Avis.TLA");
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(rows("TmpReme3", FolderKind::Workstation).size(), 1);
}

// Seen on the screen: the names of the presenter and the payee are not cut, and a run (which
// shows the gauge while it lasts) leaves the form and its buttons where they were.
TEST_F(Facturacion, TheFormShowsTheNamesWholeAndStaysPutThroughARun) {
  const QString nombre = QString::fromUtf8("IES MIGUEL DE CERVANTES DE ALCALÁ HENARES").left(40);
  {
    auto remdat = tav::dbf::Table::open(QDir(p.PathDatos).filePath("REM_DAT.DBF"),
                                        {tav::dbf::OpenMode::Exclusive});
    auto r = remdat->read(1);
    r.setValue("P_NOMBRE", nombre);
    r.setValue("O_NOMBRE", nombre);
    remdat->update(r);
  }
  TFacturacionForm f(p);
  f.MesComboBox->setCurrentIndex(9);
  f.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(f.findChild<QLineEdit*>("P_NOMBREEdit")->text(), nombre);
  EXPECT_EQ(f.findChild<QLineEdit*>("O_NOMBREEdit")->text(), nombre);
  for (const char* caja : {"P_NOMBREEdit", "O_NOMBREEdit", "P_NIFEdit", "O_NIFEdit",
                           "P_ENTIDADEdit", "O_CUENTAEdit"}) {
    SCOPED_TRACE(caja);
    auto* e = f.findChild<QLineEdit*>(QLatin1String(caja));
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(e->text().isEmpty());
    EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(e->text()) + 8);
  }
  const auto sitio = [&f] {
    QStringList out{QStringLiteral("%1x%2").arg(f.width()).arg(f.height())};
    for (auto* b : f.findChildren<QPushButton*>()) {
      const QPoint en = b->mapTo(&f, QPoint());
      out << QStringLiteral("%1 %2,%3").arg(b->objectName()).arg(en.x()).arg(en.y());
    }
    return out;
  };
  const QStringList antes = sitio();
  f.BotonRemesaElectronica->click();
  QCoreApplication::processEvents();
  ASSERT_TRUE(messages().last().contains(QStringLiteral("1 recibo"))) << messages().last().toStdString();
  EXPECT_EQ(sitio(), antes);
  uitest::saveScreenshot(&f, QStringLiteral("remesa-formulario"));
  uitest::saveMessageScreenshot(sink->messages.last(), QStringLiteral("remesa-mensaje"));
}

TEST_F(Facturacion, IncompleteSettingsRefuseTheRemittance) {
  TFacturacionForm f(p);
  f.MesComboBox->setCurrentIndex(9);
  // Typed, and the button reached without leaving the edit.
  auto* cuenta = f.findChild<QLineEdit*>("O_CUENTAEdit");
  cuenta->setText("");
  emit cuenta->textEdited("");
  f.BotonRemesaElectronica->click();
  EXPECT_EQ(messages().last(), "Datos de Cabeceras imcompletos");
  EXPECT_EQ(pagados(), QStringList({"-", "-", "-"}));
  EXPECT_FALSE(QFile::exists(QDir(p.PathDatos).filePath("TAV32n19.TXT")));
}

// Another workstation was killed inside its remittance and then reinstalled (its key gone). The
// office meets the refusal on the remittance button and is asked, in so many words, whether to
// set that remittance aside and what is lost: "No" changes nothing and asks again next time;
// "Sí" sets it aside, and the remittance then goes through.
TEST_F(Facturacion, ARemittanceLeftByAWorkstationThatIsGoneIsSetAsideAtTheOfficesWord) {
  const QString puestoA = QDir(p.Raiz.root()).filePath("PUESTO_A");
  ASSERT_TRUE(QDir().mkpath(puestoA));
  PeticionRemesa pet;
  pet.CarpetaDatos = p.PathDatos;
  pet.CarpetaPuesto = puestoA;
  pet.Mes = 10;
  pet.Datos = {"Q2800001A", "001", "IES CERVANTES", "2100", "0001", QDate(2026, 10, 1),
               "Q2800001A", "001", "IES CERVANTES", "2100", "0001", "12",
               "9999999999"};
  pet.Vencimiento = QDate(2026, 10, 5);
  pet.Fichero = QDir(p.PathDatos).filePath("TAV32n19.TXT");
  pet.Corte = [](int paso) {
    if (paso == 3) ::raise(SIGKILL);  // half-way through its marks
  };
  const pid_t hijo = ::fork();
  if (hijo == 0) {
    try {
      HazRemesa(pet);
    } catch (...) {
    }
    ::_exit(0);
  }
  int estado = 0;
  ::waitpid(hijo, &estado, 0);
  ASSERT_TRUE(WIFSIGNALED(estado));
  ASSERT_TRUE(QDir(puestoA).removeRecursively());
  const QStringList cortadas = pagados();

  TFacturacionForm f(p);
  f.MesComboBox->setCurrentIndex(9);
  // Only the supervisor, named as the login names him, is offered to give it up: another user
  // is told who may.
  for (const char* usuario : {"PROFESOR", "Supervisor", "supervisor"}) {
    SCOPED_TRACE(usuario);
    p.Usuario = QString::fromUtf8(usuario);
    f.BotonRemesaElectronica->click();
    EXPECT_TRUE(sink->messages.last().text.endsWith(
        "el SUPERVISOR puede apartarla desde «Facturación: Remesas y Recibos», al pulsar la "
        "remesa electrónica."))
        << sink->messages.last().text.toStdString();
    EXPECT_EQ(pagados(), cortadas);
  }
  // Nor does cancelling the month give it up.
  f.BotonAnularRemesa->click();
  EXPECT_TRUE(messages().last().startsWith("No hay remesas de octubre que anular"))
      << messages().last().toStdString();
  EXPECT_TRUE(messages().last().contains("La remesa nº 1 está sin terminar y no se anula"))
      << messages().last().toStdString();
  EXPECT_EQ(pagados(), cortadas);
  p.Usuario = QStringLiteral("SUPERVISOR");
  sink->answers << Button::No;
  f.BotonRemesaElectronica->click();
  const QString pregunta = sink->messages.last().text;
  EXPECT_TRUE(pregunta.startsWith("La remesa nº 1 se empezó en otro puesto y no se terminó."))
      << pregunta.toStdString();
  EXPECT_TRUE(pregunta.endsWith("¿Desea apartar la remesa nº 1?")) << pregunta.toStdString();
  EXPECT_EQ(pagados(), cortadas);
  uitest::saveMessageScreenshot(sink->messages.last(), QStringLiteral("remesa-apartar-pregunta"));

  sink->answers << Button::Yes;
  f.BotonRemesaElectronica->click();
  EXPECT_TRUE(messages().last().endsWith("Ya puede volver a hacer la remesa."))
      << messages().last().toStdString();
  EXPECT_EQ(pagados(), QStringList({"-", "-", "-"}));  // what it had marked, cleared

  f.BotonRemesaElectronica->click();
  EXPECT_TRUE(messages().last().startsWith("Proceso concluido satisfactoriamente\n"))
      << messages().last().toStdString();
  EXPECT_EQ(pagados(), QStringList({"S", "S", "-"}));
  EXPECT_EQ(QFileInfo(QDir(p.PathDatos).filePath("TAV32n19.TXT")).size(), 164 * 7);
}

// Only the months a remittance marked itself are its to clear, seen from the office's side: the
// remittance is cut half-way through its marks, the month it had not reached is paid at the
// counter, and the next start finishes it; cancelling from the form then asks about, and clears,
// the month the remittance marked, and the month paid by hand stays paid.
TEST_F(Facturacion, CancellingFromTheFormKeepsAMonthPaidByHandWhileTheRemittanceWasCutShort) {
  registrarTrabajosRemesa(p.Formularios);
  PeticionRemesa pet;
  pet.CarpetaDatos = p.PathDatos;
  pet.CarpetaPuesto = p.PathTerminal;
  pet.Mes = 10;
  pet.Datos = {"Q2800001A", "001", "IES CERVANTES", "2100", "0001", QDate(2026, 10, 1),
               "Q2800001A", "001", "IES CERVANTES", "2100", "0001", "12", "9999999999"};
  pet.Vencimiento = QDate(2026, 10, 5);
  pet.Fichero = QDir(p.PathDatos).filePath("TAV32n19.TXT");
  pet.Corte = [](int paso) {
    if (paso == 3) throw std::runtime_error("muerto");  // half-way through its marks
  };
  EXPECT_ANY_THROW(HazRemesa(pet));
  ASSERT_EQ(pagados(), QStringList({"S", "-", "-"}));
  {  // the route paid at the counter
    auto t = tav::dbf::Table::open(QDir(p.PathDatos).filePath("FACTURAC"), {});
    tav::dbf::Table::RecordLocks bloqueo(*t);
    bloqueo.take(2);
    auto r = t->read(2);
    r.setValue("P_OCT", true);
    t->update(r);
  }
  EXPECT_TRUE(tav::common::CompletaTrabajosPendientes(p).isEmpty());  // the next start

  TFacturacionForm f(p);
  f.MesComboBox->setCurrentIndex(9);  // Octubre
  sink->answers << Button::Ok;
  f.BotonAnularRemesa->click();
  EXPECT_TRUE(sink->messages[sink->messages.size() - 2].text.endsWith(
      "Se desmarcará 1 mes cobrado por remesa."))
      << sink->messages[sink->messages.size() - 2].text.toStdString();
  EXPECT_EQ(pagados(), QStringList({"-", "S", "-"}));
}

TEST_F(Facturacion, AReadOnlyUserListsButNeitherRemitsNorCancels) {
  TFacturacionForm f(p);
  tav::common::SoloLectura(2, &f);
  EXPECT_FALSE(f.BotonRemesaElectronica->isEnabled());
  EXPECT_FALSE(f.BotonAnularRemesa->isEnabled());
  EXPECT_TRUE(f.BitBtn2->isEnabled());
}

TEST_F(Facturacion, ThePupilChoiceListsCoursesOfTheLevelAndGroupsOfItsPupils) {
  TFacturacionForm f(p);
  f.ParteRadio->setChecked(true);
  EXPECT_TRUE(f.Seleccion->isEnabled());
  f.Seleccion->NivelComboBox->setCurrentText("ESO");
  EXPECT_EQ(f.Seleccion->CursoComboBox->count(), 2);
  f.Seleccion->CursoComboBox->setCurrentText("1");
  ASSERT_EQ(f.Seleccion->GrupoComboBox->count(), 1);
  EXPECT_EQ(f.Seleccion->GrupoComboBox->itemText(0), "A");
  f.Seleccion->CursoComboBox->setCurrentText("2");
  EXPECT_EQ(f.Seleccion->GrupoComboBox->count(), 0);
}

TEST_F(Facturacion, TheReportFormPrintsItsTwoTemplates) {
  TFacturaInformeForm f(p);
  f.MesComboBox->setCurrentIndex(9);
  f.TodosRadio->setChecked(true);
  f.DetalleRadio->setChecked(true);
  EXPECT_FALSE(f.DetalleGroup->isHidden());
  f.ResumenRadio->setChecked(true);
  f.DetalleRadio->setChecked(true);
  EXPECT_EQ(f.ServicioComboBox->count(), 8);  // each service once, after the empty choice
  f.ServicioComboBox->setCurrentIndex(6);     // Actividades
  ASSERT_EQ(f.ConceptoComboBox->count(), 1);  // no fare of that concept in TARIFAS: "any" only
  f.findChild<QPushButton*>("EmitirTodos")->click();
  EXPECT_EQ(servicios.informes, QStringList({"Inf_Fact_Det.TLA", "Inf_Fact_Est.TLA"}));
  const auto lineas = rows("TmpInFac3", FolderKind::Workstation);
  ASSERT_EQ(lineas.size(), 1);
  EXPECT_EQ(lineas[0]["CSERVCONC"].toString(), "6A1");
}

}  // namespace
