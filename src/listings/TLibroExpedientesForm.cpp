/*
 * Builds the register book from the pupils whose record number is above a starting point. On
 * opening, the greatest number in the previous year's data is put in the spin box, where the user
 * may correct it, and is lent to the rest of the program through Principal.ExpedActual until the
 * form is destroyed. Accepting copies the pupils above the number into the work table Temp_Exp and
 * then launches the report. Both scans read numbers through Numero, so they agree on what counts
 * as one.
 */
#include "TLibroExpedientesForm.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>
#include <optional>

#include "KitListados.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/Expedientes.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::listings {

using dbf::FieldDef;

namespace {

// A record number as a whole number; nothing when it is not one.
std::optional<qint64> Numero(const QString& exped) {
  // " 1200 " gives 1200, while "12B", a blank and a number too large for 64 bits give nothing;
  // callers must test the result before using it.
  bool ok = false;
  const qint64 n = common::Clipper::AllTrim(exped).toLongLong(&ok);
  return ok ? std::optional<qint64>(n) : std::nullopt;
}

}  // namespace

QString TLibroExpedientesForm::UltimoExpedienteAnterior(const common::ContextoPrincipal& principal) {
  if (!dbf::Table::exists(QDir(principal.PathTerminal).filePath(QStringLiteral("CONFIGUR.DBF"))))
    return QStringLiteral("0");
  auto configur = data::openTable(principal.Bases, principal.PathTerminal,
                                  QStringLiteral("CONFIGUR"), QStringLiteral("ANO"));
  configur->setFilter(data::Condition::equal(QStringLiteral("ID_CENTRO"), principal.IdCentro));
  QString carpeta;
  // With 2024 as the current year this looks for the centre's row of 2023. The search ends at the
  // first such row that yields a folder; one whose path comes out empty lets it go on.
  for (bool hay = configur->first(); hay && carpeta.isEmpty(); hay = configur->next())
    if (configur->field(QStringLiteral("ANO"))->asInteger() == principal.Ano - 1)
      carpeta = principal.Raiz.hostPath(data::text(*configur, QStringLiteral("PATHDATOS")));
  if (carpeta.isEmpty()) return QStringLiteral("0");
  // Record numbers are compared as numbers: stored as text without leading zeros, "999" would
  // follow "1000" in the order of the tag.
  auto alumnos = data::openTable(principal.Bases, carpeta, QStringLiteral("ALUMNOS"), QString());
  // Empty until a readable number turns up, so the first is taken without comparing; if none does,
  // the answer is "0" as well.
  std::optional<qint64> mayor;
  for (bool hay = alumnos->first(); hay; hay = alumnos->next())
    if (const auto n = Numero(data::text(*alumnos, QStringLiteral("EXPED")));
        n && (!mayor || *n > *mayor))
      mayor = n;
  return mayor ? QString::number(*mayor) : QStringLiteral("0");
}

TLibroExpedientesForm::TLibroExpedientesForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setWindowTitle(QStringLiteral("Libros de Expedientes. Curso %1/%2")
                     .arg(Principal.Ano)
                     .arg(Principal.Ano + 1));
  Label1 = new QLabel(QStringLiteral("TAV32 ha detectado que el último nº de Expediente empleado "
                                     "el curso anterior fue:"),
                      this);
  Label2 = new QLabel(QStringLiteral("Si está de acuerdo pulse el botón Ok, en caso contrario "
                                     "indique el nº de Expediente que considere correcto y pulse el "
                                     "botón Ok "),
                      this);
  for (QLabel* l : {Label1, Label2}) l->setWordWrap(true);
  Label1->setObjectName(QStringLiteral("Label1"));
  SpinEdit1 = new QSpinBox(this);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  // Must come before setValue: a QSpinBox starts with the range 0 to 99 and would cut a number
  // such as 1200 down to 99.
  SpinEdit1->setRange(INT_MIN, INT_MAX);
  BitBtn1 = new QPushButton(QStringLiteral("&Aceptar"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(QStringLiteral("&Cerrar"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  auto* raiz = new QVBoxLayout(this);
  raiz->addWidget(Label1);
  raiz->addWidget(SpinEdit1);
  raiz->addWidget(Label2);
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(BitBtn1);
  botones->addWidget(BitBtn2);
  raiz->addLayout(botones);
  ui::makeOkButton(this, BitBtn1, [this] { BitBtn1Click(); });
  ui::makeCancelButton(this, BitBtn2);
  ui::onActivate(this, [this] { FormActivate(); });
  // The number is offered to the forms opened meanwhile as the pupil in hand, as it always was.
  Anterior = UltimoExpedienteAnterior(Principal);
  Principal.ExpedActual = Anterior;
  // Once: a number typed in the box stays when the window is activated again.
  SpinEdit1->setValue(Anterior.toInt());
  FormActivate();
}

// Takes back the number lent in the constructor, so that ExpedActual does not go on naming it
// after the form is gone.
TLibroExpedientesForm::~TLibroExpedientesForm() { Principal.ExpedActual.clear(); }

void TLibroExpedientesForm::FormActivate() {
  // Runs at creation and again on activation, so it changes only the label and leaves the number
  // in the box alone.
  if (Anterior == QLatin1String("0"))
    Label1->setText(QStringLiteral("No se ha detectado la existencia de un curso anterior por lo que "
                                   "el el Libro se elaborará a partir del nº de expediente: "));
}

void TLibroExpedientesForm::BitBtn1Click() {
  // The box holds the last number used, so the book starts one above: 1200 gives 1201. The value
  // is widened to 64 bits before adding, because the box admits INT_MAX and one more would
  // overflow an int.
  const qint64 inicio = qint64(SpinEdit1->value()) + 1;
  // EXPED is numeric here, unlike the text in ALUMNOS, so its tag puts 999 before 1000.
  const DefinicionTabla def{QStringLiteral("Temp_Exp"),
                            {FieldDef::C("DNI", 10), FieldDef::N("EXPED", 8),
                             FieldDef::C("NOMBRE", 20), FieldDef::C("APELLIDO1", 25),
                             FieldDef::C("APELLIDO2", 25), FieldDef::C("TURNO", 1),
                             FieldDef::C("NIVEL", 5), FieldDef::C("CURSO", 3),
                             FieldDef::C("GRUPO", 2), FieldDef::C("CENTROPROC", 40)},
                            TagsDe({QStringLiteral("EXPED")})};
  // A record number that is no whole number is left out and named afterwards; the book is made
  // of every other pupil, so that one bad row neither stops it nor leaves half a table.
  QStringList omitidos;
  {
    // The braces end the life of both table objects before the warning and the report, so this
    // code no longer holds Temp_Exp open when the report is launched.
    auto tabla = dbf::Table::open(RecrearTabla(Principal, def));
    auto alumnos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                   QStringLiteral("EXPED"));
    for (bool hay = alumnos->first(); hay; hay = alumnos->next()) {
      const QString exped = data::text(*alumnos, QStringLiteral("EXPED"));
      const auto n = Numero(exped);
      if (!n) {
        // Listed whether or not the pupil would belong in the book: with no number to compare,
        // that cannot be told.
        omitidos << (exped.trimmed().isEmpty() ? QStringLiteral("(en blanco)") : exped.trimmed());
        continue;
      }
      if (*n < inicio) continue;
      auto fila = tabla->blank();
      fila.setValue(QStringLiteral("EXPED"), double(*n));
      // These names are the same in ALUMNOS and in Temp_Exp; a text field added to the book goes
      // both here and in the definition above.
      for (const char* c : {"NOMBRE", "APELLIDO1", "APELLIDO2", "DNI", "TURNO", "NIVEL", "CURSO",
                            "GRUPO", "CENTROPROC"})
        fila.setValue(QLatin1String(c), data::text(*alumnos, QLatin1String(c)));
      tabla->append(fila);
    }
  }
  if (!omitidos.isEmpty())
    ui::warning(this, common::AvisoExpedientesOmitidos(omitidos));
  Principal.Servicios().LanzarInforme(QStringLiteral("Gral_Exp.TLA"));
}

}  // namespace tav::listings
