// The fares form and the payers form over a small installation.
#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

#include "FormTestSupport.h"
#include "Instalacion.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "common/RegistroFormularios.h"
#include "services/Services.h"
#include "services/TPagadoresForm.h"
#include "services/TTarifasForm.h"

using namespace tav::services;
using tav::data::TableDataset;

namespace {

// One pupil with both parents filled in. The father's details go with the full home address, floor
// and door included, while the mother's M_ fields hold only a street, a number and a town, so both
// ways of composing an address are exercised.
class FichasFacturacion : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"TARIFAS", "CONCEPT", "PAGADOR", "ALUMNOS"}) create(QString::fromLatin1(t));
    row(QStringLiteral("ALUMNOS"),
        {{"EXPED", "500"}, {"NOMBRE", "LUCÍA"}, {"APELLIDO1", "GARCÍA"}, {"APELLIDO2", "PÉREZ"},
         {"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "1"}, {"GRUPO", "A"},
         {"NOMPADRE", "JUAN"}, {"P_TTO", "D."}, {"APELLPADRE", "GARCÍA LÓPEZ"},
         {"DNIPADRE", "11111111H"}, {"TFNOPADRE", "600000001"},
         {"NOMMADRE", "ANA"}, {"APELLMADRE", "PÉREZ RUIZ"}, {"DNIMADRE", "22222222J"},
         {"DIRECCION", "CALLE MAYOR"}, {"NUM_VIA", "5"}, {"PISO", "2"}, {"PUERTA", "B"},
         {"LOCALIDAD", "MADRID"}, {"CP", "28013"}, {"PROVINCIA", "MADRID"},
         {"M_DIREC", "AVDA. DE AMÉRICA"}, {"M_NUMVIA", "10"}, {"M_LOCAL", "ALCALÁ"}});
    // The payers form receives no pupil as an argument; it takes the current one from here, so
    // this must be set before the form is built.
    p.ExpedActual = QStringLiteral("500");
  }
};

TEST_F(FichasFacturacion, UnaTarifaSeGuardaConSuFacturacionSuClaveYSusMeses) {
  TTarifasForm form(p);
  // The concept is chosen before the append because the new fare takes it: it ends up in CONCEPTO
  // and as the prefix of the key, 3 + "M1" = "3M1".
  form.ElegirConcepto(3);
  TableDataset& t = *form.Tarifas;
  t.append();
  t.field(QStringLiteral("CODIGO"))->setValue(QStringLiteral("M1"));
  t.field(QStringLiteral("DESCRIPCIO"))->setValue(QStringLiteral("COMEDOR"));
  t.field(QStringLiteral("IMPORTE"))->setValue(10.0);
  t.field(QStringLiteral("IVA"))->setValue(21);
  // Marking all the months first gives the JUL check below its meaning: the second call has to
  // unmark July, not just leave it unset.
  form.MarcarMeses(MesesDeTarifa::Todos);
  form.MarcarMeses(MesesDeTarifa::SinVerano);
  // 10.00 plus 21% is 12.10 a month, and the ten months left without the summer make 121.00.
  EXPECT_DOUBLE_EQ(t.field(QStringLiteral("total"))->asFloat(), 121.00);
  // The amounts of the grid read as money, side by side: "10,00" and "121,00", never "121".
  for (const char* campo : {"IMPORTE", "total"}) {
    const int columna = form.Rejilla->columnOf(QString::fromLatin1(campo));
    // A negative column means the field is not in the grid; the test stops here rather than asking
    // the model for an invalid cell.
    ASSERT_GE(columna, 0) << campo;
    const QString texto = form.Rejilla->model()
                              ->data(form.Rejilla->model()->index(0, columna), Qt::DisplayRole)
                              .toString();
    // The name is wrapped in std::string because comparing two char pointers with == would compare
    // addresses, not text.
    EXPECT_EQ(texto, std::string(campo) == "IMPORTE" ? "10,00" : "121,00") << campo;
  }
  form.show();
  uitest::saveScreenshot(&form, "servicios_TTarifasForm");

  // The test never posts the fare itself, so finding one row shows that the form's own steps
  // stored it.
  auto filas = rows(QStringLiteral("TARIFAS"));
  ASSERT_EQ(filas.size(), 1);
  EXPECT_EQ(filas[0]["CC"].toString(), QStringLiteral("3M1"));
  EXPECT_EQ(filas[0]["CONCEPTO"].toInt(), 3);
  EXPECT_DOUBLE_EQ(filas[0]["FACTURACIO"].toDouble(), 12.10);
  EXPECT_TRUE(filas[0]["FACTURABLE"].toBool());
  EXPECT_TRUE(filas[0]["PLECTIVO"].toBool());
  EXPECT_TRUE(filas[0]["SEP"].toBool());
  EXPECT_FALSE(filas[0]["JUL"].toBool());

  // Its own code re-typed passes; the same code under another concept is another fare, while
  // a second M1 of the canteen is refused.
  t.edit();
  // The helper returns the text of the refusal, so an empty string means the value was accepted.
  // The check runs as the value is set, before any post.
  EXPECT_EQ(formtest::rechazo([&] { t.field(QStringLiteral("CODIGO"))->setValue("M1"); }),
            QString());
  t.cancel();
  form.ElegirConcepto(2);
  // The form refilters the same dataset, so the reference t stays in use; concept 2 has no fares
  // yet. Each trial is cancelled before changing concept, which keeps the stored M1 as the only
  // fare.
  EXPECT_TRUE(t.isEmpty());
  t.append();
  EXPECT_EQ(formtest::rechazo([&] { t.field(QStringLiteral("CODIGO"))->setValue("M1"); }),
            QString());
  t.cancel();
  form.ElegirConcepto(3);
  t.append();
  EXPECT_EQ(formtest::rechazo([&] { t.field(QStringLiteral("CODIGO"))->setValue("M1"); }),
            QStringLiteral("YA EXISTE OTRA TARIFA CON IGUAL CÓDIGO"));
  // The record is still being added after the duplicate was refused, so another code can be tried
  // without a new append. The message names the offending character, the lower-case a.
  EXPECT_EQ(formtest::rechazo([&] { t.field(QStringLiteral("CODIGO"))->setValue("a1"); }),
            QStringLiteral("CARÁCTER NO VÁLIDO EN EL CÓDIGO   (a)"));
  t.cancel();
}

TEST_F(FichasFacturacion, UnPagadorDomiciliadoConCuentaDeVeinteCifras) {
  TPagadoresForm form(p);
  EXPECT_EQ(form.Nombre->text(), QStringLiteral("GARCÍA PÉREZ, LUCÍA"));
  TableDataset& pg = *form.Pagador;
  // Leaves the record filled in but not posted, so that each caller posts it and captures the
  // refusal. Only the number and the control digits vary.
  auto nuevo = [&](int num, const char* control) {
    pg.append();
    pg.field(QStringLiteral("NUM"))->setValue(num);
    pg.field(QStringLiteral("DNI"))->setValue(QStringLiteral("11111111H"));
    pg.field(QStringLiteral("NOMBRE"))->setValue(QStringLiteral("JUAN GARCÍA"));
    pg.field(QStringLiteral("ENTIDAD"))->setValue(QStringLiteral("2100"));
    pg.field(QStringLiteral("OFICINA"))->setValue(QStringLiteral("0418"));
    pg.field(QStringLiteral("CONTROL"))->setValue(QString::fromLatin1(control));
    pg.field(QStringLiteral("CUENTA"))->setValue(QStringLiteral("0200051332"));
  };
  // The right digits are 45. Bank and branch 21000418 give a weighted sum of 95, remainder 7 by
  // 11, and 11 - 7 = 4; the account gives 105, remainder 6, and 11 - 6 = 5. Here they are swapped.
  nuevo(1, "54");
  const QString error = formtest::rechazo([&] { pg.post(); });
  EXPECT_TRUE(error.contains(QStringLiteral("deben ser 45"))) << error.toStdString();
  // A refused post must keep the record open, so correcting the one field and posting again is
  // enough.
  EXPECT_TRUE(pg.isEditing());
  pg.field(QStringLiteral("CONTROL"))->setValue(QStringLiteral("45"));
  pg.post();
  EXPECT_EQ(form.Iban->text(), QStringLiteral("IBAN: ES9121000418450200051332"));
  form.show();
  uitest::saveScreenshot(&form, "servicios_TPagadoresForm");

  // The account is valid this time, which leaves the repeated NUM as the only reason for refusal.
  nuevo(1, "45");
  EXPECT_EQ(formtest::rechazo([&] { pg.post(); }),
            QStringLiteral("EL NÚMERO INTRODUCIDO YA EXISTE"));
  pg.cancel();

  const auto filas = rows(QStringLiteral("PAGADOR"));
  ASSERT_EQ(filas.size(), 1);
  // The pupil's number was never typed; the form fills it from the current pupil.
  EXPECT_EQ(filas[0]["EXPED"].toString(), QStringLiteral("500"));
  EXPECT_TRUE(filas[0]["DOMBANCO"].toBool());  // set by typing the whole account
  const QString cuenta = filas[0]["ENTIDAD"].toString() + filas[0]["OFICINA"].toString() +
                         filas[0]["CONTROL"].toString() + filas[0]["CUENTA"].toString();
  EXPECT_EQ(cuenta.size(), 20);
}

TEST_F(FichasFacturacion, ElPadreYLaMadreComoPagadores) {
  TPagadoresForm form(p);
  form.IncluirFamiliar(true);
  // The repeated call is deliberate: it must add no row and only leave the message checked next.
  form.IncluirFamiliar(true);
  EXPECT_EQ(messages(), QStringList({"El Padre ya figura como Pagador"}));
  form.IncluirFamiliar(false);
  const auto filas = rows(QStringLiteral("PAGADOR"));
  ASSERT_EQ(filas.size(), 2);
  // Numbers are given in sequence, and the refused repeat uses none up: the mother below gets 2,
  // not 3.
  EXPECT_EQ(filas[0]["NUM"].toInt(), 1);
  EXPECT_EQ(filas[0]["NOMBRE"].toString(), QStringLiteral("JUAN D. GARCÍA LÓPEZ"));
  EXPECT_EQ(filas[0]["SEXO"].toString(), QStringLiteral("H"));
  // Number, floor and door are joined with dashes after the comma. The mother has only a number,
  // so her address must end in "10" with no dash left over.
  EXPECT_EQ(filas[0]["DIRECCION"].toString(), QStringLiteral("CALLE MAYOR,5-2-B"));
  EXPECT_EQ(filas[0]["CP"].toString(), QStringLiteral("28013"));
  // No account is known for a parent added this way, so the payer is not marked for payment by
  // bank.
  EXPECT_FALSE(filas[0]["DOMBANCO"].toBool());
  EXPECT_EQ(filas[1]["NUM"].toInt(), 2);
  EXPECT_EQ(filas[1]["NOMBRE"].toString(), QStringLiteral("ANA PÉREZ RUIZ"));
  EXPECT_EQ(filas[1]["DIRECCION"].toString(), QStringLiteral("AVDA. DE AMÉRICA,10"));
  EXPECT_EQ(filas[1]["LOCALIDAD"].toString(), QStringLiteral("ALCALÁ"));
}

}  // namespace

namespace {

TEST_F(FichasFacturacion, LosPagadoresSinAlumnoNoSeAbren) {
  tav::common::RegistroFormularios registro;
  registrarFormularios(registro);
  for (const char* clase : {"TTarifasForm", "TPagadoresForm", "TAlumnosServiciosForm",
                            "TAlumnosActividadesForm", "TFacturacionAlumnoForm"})
    EXPECT_TRUE(registro.hayFormulario(QString::fromLatin1(clase))) << clase;
  p.ExpedActual.clear();
  // The factory itself gives the message and returns null, so whoever opens forms through the
  // registry has to allow for a null result.
  EXPECT_EQ(registro.fabrica(QStringLiteral("TPagadoresForm"))(p, nullptr), nullptr);
  EXPECT_EQ(messages(), QStringList({"No hay ningún alumno elegido: elija primero el alumno."}));
  p.ExpedActual = QStringLiteral("500");
  // The form is created without a parent, so no Qt parent will delete it; the unique_ptr takes
  // ownership.
  std::unique_ptr<QDialog> form(registro.fabrica(QStringLiteral("TPagadoresForm"))(p, nullptr));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Domiciliaciones bancarias"));
}

}  // namespace
