// The letters and the listings on the demonstration school: the recount of a group against the
// absences counted straight from FALTASA, the models' names of the demo, and the two dialogs as
// the demo shows them.
#include <gtest/gtest.h>

#include <QSpinBox>

#include <QAbstractButton>
#include <algorithm>
#include <functional>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>

#include "EscuelaDemo.h"
#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "UiTestSupport.h"
#include "absences/TCartFaltDlg.h"
#include "absences/TListFaltDlg.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "ui/DbDateEdit.h"
#include "ui/MessageBox.h"

namespace {

using tav::absences::TCartFaltDlg;
using tav::absences::TListFaltDlg;

const QDate kDesde(2026, 9, 1);
const QDate kHasta(2026, 12, 31);

class DemoCartas : public tavtest::EscuelaDemoTest {
 protected:
  void SetUp() override { p = contexto(); }

  std::unique_ptr<tav::common::ContextoPrincipal> p;
};

TEST_F(DemoCartas, TheRecountOfAGroupKeepsThePupilsAtOrAboveTheMinimum) {
  // The periods of each pupil of ESO 1 A in the term, counted here from the rows themselves.
  QMap<QString, QString> grupo;  // EXPED -> name as the letters write it
  for (const auto& r : tavtest::rowsOf(QDir(p->PathDatos).filePath("ALUMNOS.DBF")))
    // A pupil who has left gets no letter of the group's, nor a place in its recount.
    if (r["TNCG"].toString() == "DESO1A" && r["BAJA"].toString().trimmed().isEmpty())
      grupo[r["EXPED"].toString()] = r["APELLIDO1"].toString() + ' ' +
                                     r["APELLIDO2"].toString() + ", " + r["NOMBRE"].toString();
  ASSERT_GT(grupo.size(), 10);
  QMap<QString, int> periodos;
  for (const auto& r : tavtest::rowsOf(QDir(p->PathDatos).filePath("FALTASA.DBF"))) {
    const QDate dia = r["DIA"].toDate();
    if (grupo.contains(r["EXPED"].toString()) && r["FALTA"].toInt() > 0 && dia >= kDesde &&
        dia <= kHasta)
      periodos[r["EXPED"].toString()] += r["FALTA"].toInt();
  }
  QList<int> cuentas = periodos.values();
  std::sort(cuentas.begin(), cuentas.end(), std::greater<int>());
  ASSERT_GE(cuentas.size(), 4);
  const int minimo = cuentas[3];  // at least four pupils reach it, one of them exactly
  QStringList esperados;
  for (auto it = periodos.begin(); it != periodos.end(); ++it)
    if (it.value() >= minimo) esperados << it.key() + ' ' + grupo[it.key()];
  esperados.sort();

  auto d = std::make_unique<TCartFaltDlg>(*p);
  QStringList modelos;
  for (QAbstractButton* b : d->RadioGroup1->buttons()) modelos << b->text();
  EXPECT_EQ(modelos, (QStringList{"Faltas de asistencia", "Retrasos", "Expulsiones de clase",
                                  "Citación a la familia", "Apercibimiento por absentismo",
                                  "Resumen de asistencia"}));
  d->TurnoEdit->setText("D");
  d->NivelCombo->setCurrentText("ESO");
  d->CursoEdit->setCurrentText("1");
  d->GrupoEdit->setCurrentText("A");
  d->DesdeEditDate->setDate(kDesde);
  d->HastaEditDate->setDate(kHasta);
  d->MinFalt->setValue(minimo);
  d->BRecuento->click();
  QStringList lista;
  d->TFalt1->forEachRow([&] {
    lista << d->TFalt1->field("EXPED")->asString().trimmed() + ' ' +
                 d->TFalt1->field("NOMBRE")->asString().trimmed();
    EXPECT_EQ(d->TFalt1->field("FALT")->asInteger(),
              periodos.value(d->TFalt1->field("EXPED")->asString().trimmed()));
    return true;
  });
  lista.sort();
  EXPECT_EQ(lista, esperados);
  EXPECT_TRUE(sink.messages.isEmpty());
  d->resize(d->sizeHint().expandedTo(QSize(760, 620)));
  d->show();
  uitest::saveScreenshot(d.get(), "TCartFaltDlg_demo");
}

TEST_F(DemoCartas, TheTotalsListingOfAGroupOfTheDemo) {
  auto d = std::make_unique<TListFaltDlg>(*p);
  d->TurnoEdit->setText("D");
  d->NivelBoxEdit->setCurrentText("ESO");
  d->CursoBoxEdit->setCurrentText("1");
  d->GrupoBoxEdit->setCurrentText("A");
  d->DesdeEditDate->setDate(kDesde);
  d->HastaEditDate->setDate(kHasta);
  d->RadioGroup1->button(1)->click();
  d->OKBtn->click();
  ASSERT_TRUE(sink.messages.isEmpty());
  const QString texto = informetest::textoPdf(
      tav::common::GeneraInforme(*p, p->PathPrograma + QStringLiteral("LISTFAL2.TLF")));
  EXPECT_TRUE(informetest::enOrden(
      texto, {"IES Miguel de Cervantes", "Faltas de asistencia: totales por alumno",
              "Grupo: D ESO 1 A", "Del 01/09/2026 al 31/12/2026", "Alumnos: "}));
  d->show();
  uitest::saveScreenshot(d.get(), "TListFaltDlg_demo");
}

}  // namespace
