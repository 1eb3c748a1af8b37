/*
 * Runs up to fifteen numbered checks on the year's data and shows the result of each beside its
 * box, with a button to print its errors. The check number n ties everything together: it indexes
 * the titles and the widget arrays, selects the check to run and names its error table. The order
 * on screen and the order of execution are separate lists. BotonRevisarClick collects the ticked
 * checks, asks for a backup of today, a confirmation and exclusive use of the year if one of them
 * corrects data, and then runs them one by one, handing each result to Mostrar.
 */
#include "exchange/TErroresForm.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "common/DocIni.h"
#include "common/Servicios.h"
#include "common/TWaitForm.h"
#include "data/Rows.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::exchange {

namespace {

// Texts of one check. The second begins with a blank because it is put right after the number: 3
// gives "3 DNIs duplicados". The first entry of the table is empty so that check n is found at
// index n.
struct DatosChequeo {
  const char* titulo;
  const char* texto;  // after the fault count
};

// By check number.
const DatosChequeo kChequeos[16] = {
    {"", ""},
    {"Expedientes duplicados", " Expedientes duplicados"},
    {"DNIs duplicados", " DNIs duplicados"},
    {"Asignaturas sin Alumno", " Asignaturas sin Alumno asociado"},
    {"Asignaturas inexistentes", " Asignaturas inexistentes"},
    {"Integridad ficheros de Notas", " incongruencias"},
    {"Notas sin alumno asociado", " Notas sin Alumno asociado"},
    {"Notas en Asignaturas no cursadas", " Notas en asignaturas no cursadas"},
    {"Notas sin Asignatura y nota", " Notas sin Asignatura"},
    {"Integridad ficheros de Faltas", " incongruencias"},
    {"Faltas sin alumno asociado", " Faltas sin Alumno asociado"},
    {"Faltas en Asignaturas no cursadas", " Faltas en asignaturas no cursadas"},
    {"Faltas en festivos", " Faltas en día festivo"},
    {"Observaciones a Alumnos", " incongruencias"},
    {"Disciplina", " Errores"},
    {"Notas vacías y/o duplicadas", " Notas vacías eliminadas"},
};

// The rows of the window, top to bottom.
constexpr std::array<int, 15> kEnPantalla = {1, 2, 3, 4, 5, 6, 7, 8, 15, 9, 10, 11, 12, 13, 14};

void Color(QLabel* l, const char* color) {
  l->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(color)));
}

}  // namespace

// Check 15 runs last although it is ninth in the window. The other loops over the checks use this
// list too, which keeps them away from index 0, where no widget exists.
const std::array<int, 15>& TErroresForm::OrdenEjecucion() {
  static const std::array<int, 15> orden = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  return orden;
}

// There is no range check: n has to lie between 0 and 15.
QString TErroresForm::Titulo(int n) { return QString::fromUtf8(kChequeos[n].titulo); }

// Turns a check number into the row number the user sees. Check 15 is at index 8 and gives 9,
// which pushes check 9 to 10 and check 14 to 15. A number not in the window gives 0.
int TErroresForm::NumeroEnPantalla(int n) {
  for (int i = 0; i < int(kEnPantalla.size()); ++i)
    if (kEnPantalla[size_t(i)] == n) return i + 1;
  return 0;
}

TErroresForm::TErroresForm(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("ErroresForm"));
  setWindowTitle(QStringLiteral("Detección de Errores"));

  auto* instruccion = new QLabel(
      QStringLiteral("Antes de proceder a la detección de errores reconstruya los Índices y haga "
                     "una Copia de Seguridad; a continuación, marque el/los análisis a realizar y "
                     "pulse el botón 'Revisar'"),
      this);
  instruccion->setWordWrap(true);

  auto* rejilla = new QGridLayout;
  for (int fila = 0; fila < int(kEnPantalla.size()); ++fila) {
    // fila is the place in the window and n the check. The arrays are filled by n, so the ninth
    // pass sets element 15.
    const int n = kEnPantalla[size_t(fila)];
    auto* numero = new QLabel(QString::number(fila + 1), this);
    numero->setAlignment(Qt::AlignCenter);
    numero->setFixedSize(22, 22);
    numero->setStyleSheet(QStringLiteral(
        "border-radius: 11px; background: #1f4e9c; color: white; font-weight: bold;"));
    Chequeo[n] = new QCheckBox(Titulo(n), this);
    Chequeo[n]->setObjectName(QStringLiteral("CheckBoxError%1").arg(n));
    LabelErrorA[n] = new QLabel(this);
    LabelErrorA[n]->setObjectName(QStringLiteral("LabelError%1a").arg(n));
    LabelErrorB[n] = new QLabel(this);
    LabelErrorB[n]->setObjectName(QStringLiteral("LabelError%1b").arg(n));
    // Results and print button stay hidden until Mostrar has something to show for this check.
    LabelErrorA[n]->hide();
    LabelErrorB[n]->hide();
    ImprimirError[n] = new QPushButton(QStringLiteral("Imprimir"), this);
    // The second button is spelled with a small "e" in its name, so a search by object name has to
    // use that form.
    ImprimirError[n]->setObjectName(n == 2 ? QStringLiteral("Imprimirerror2")
                                           : QStringLiteral("ImprimirError%1").arg(n));
    ImprimirError[n]->hide();
    // n is captured by value, so each button keeps the number of its own check after the loop has
    // moved on.
    ui::connectGuarded(ImprimirError[n], &QPushButton::clicked, this,
                       [this, n] { ImprimirErrorClick(n); });
    auto* resultado = new QVBoxLayout;
    resultado->setSpacing(0);
    resultado->addWidget(LabelErrorA[n]);
    resultado->addWidget(LabelErrorB[n]);
    rejilla->addWidget(numero, fila, 0);
    rejilla->addWidget(Chequeo[n], fila, 1);
    rejilla->addLayout(resultado, fila, 2);
    rejilla->addWidget(ImprimirError[n], fila, 3);
  }
  rejilla->setColumnMinimumWidth(2, 260);

  BotonRevisar = new QPushButton(QStringLiteral("&Revisar"), this);
  BotonRevisar->setObjectName(QStringLiteral("BotonRevisar"));
  BotonCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  BotonCerrar->setObjectName(QStringLiteral("BotonCerrar"));
  BitBtn2 = new QPushButton(QStringLiteral("Marcar todos"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn3 = new QPushButton(QStringLiteral("desmarcar todos"), this);
  BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
  BitBtn4 = new QPushButton(QStringLiteral("Reconstruir índices"), this);
  BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
  BitBtn5 = new QPushButton(QStringLiteral("Copia Seguridad"), this);
  BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
  ui::connectGuarded(BotonRevisar, &QPushButton::clicked, this, &TErroresForm::BotonRevisarClick);
  connect(BotonCerrar, &QPushButton::clicked, this, &QDialog::accept);
  ui::connectGuarded(BitBtn2, &QPushButton::clicked, this, &TErroresForm::BitBtn2Click);
  ui::connectGuarded(BitBtn3, &QPushButton::clicked, this, &TErroresForm::BitBtn3Click);
  ui::connectGuarded(BitBtn4, &QPushButton::clicked, this, &TErroresForm::BitBtn4Click);
  ui::connectGuarded(BitBtn5, &QPushButton::clicked, this, &TErroresForm::BitBtn5Click);

  auto* botones = new QHBoxLayout;
  for (QPushButton* b : {BitBtn2, BitBtn3, BitBtn4, BitBtn5}) botones->addWidget(b);
  botones->addStretch();
  botones->addWidget(BotonRevisar);
  botones->addWidget(BotonCerrar);

  auto* todo = new QVBoxLayout(this);
  todo->addWidget(instruccion);
  todo->addLayout(rejilla);
  todo->addLayout(botones);
  // The window takes the size its contents ask for, so it grows when result labels appear, and the
  // user cannot resize it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TErroresForm::BitBtn2Click() {
  for (int n : OrdenEjecucion()) Chequeo[n]->setChecked(true);
}

void TErroresForm::BitBtn3Click() {
  for (int n : OrdenEjecucion()) Chequeo[n]->setChecked(false);
}

void TErroresForm::BitBtn4Click() {
  if (!Principal.AbrirFormulario(QStringLiteral("TIndexarForm"), this))
    ui::information(this, QStringLiteral("La reconstrucción de índices no está disponible."));
}

void TErroresForm::BitBtn5Click() {
  if (!Principal.AbrirFormulario(QStringLiteral("TECopiaSeg"), this))
    ui::information(this, QStringLiteral("La copia de seguridad no está disponible en este momento."));
}

// Everything that can stop the run comes before the first check. Each refusal returns with the
// boxes still ticked, so the user can press the button again.
void TErroresForm::BotonRevisarClick() {
  QList<int> elegidos;
  // Gathered in the order of execution, which is also the order of the run and of the list the
  // user confirms.
  for (int n : OrdenEjecucion())
    if (Chequeo[n]->isChecked()) elegidos << n;
  if (elegidos.isEmpty()) return;

  // Every check but the first two deletes or corrects rows of the year: only with a backup of
  // today to go back to, after the user saw what will run, and with nobody else on the year.
  std::unique_ptr<common::ContextoPrincipal::AnoEnExclusiva> soloEstePuesto;
  // One correcting check is enough: 1 and 2 alone skip all the questions, while 2 and 3 together
  // go through them.
  const bool corrige = std::any_of(elegidos.cbegin(), elegidos.cend(), [](int n) { return n > 2; });
  if (corrige) {
    const QString kCopia = QStringLiteral("TECopiaSeg");
    // Builds a new DocIni on each call, so the second call sees a date noted by a backup made in
    // between.
    const auto ultimaCopia = [this] { return common::DocIni(Principal.PathDatos).fechaUltimoBackup(); };
    const auto sinCopia = [](const QDate& copia) {
      return QStringLiteral("La revisión borra o corrige datos del curso y no consta una Copia de "
                            "Seguridad hecha hoy (%1).")
          .arg(copia.isValid() ? QStringLiteral("la última es del ") +
                                     copia.toString(QStringLiteral("dd/MM/yyyy"))
                               : QStringLiteral("no hay ninguna registrada"));
    };
    // When no backup is recorded the date is not valid. It then differs from today, so that case
    // follows the same path as an old backup.
    QDate copia = ultimaCopia();
    if (copia != QDate::currentDate() && Principal.Formularios.hayFormulario(kCopia) &&
        ui::confirm(this, sinCopia(copia) + QStringLiteral("\n¿Desea hacerla ahora?"))) {
      Principal.AbrirFormulario(kCopia, this);
      // The result of the form is not used; the recorded date decides. Closing the form without
      // making a copy ends in the refusal below.
      copia = ultimaCopia();
    }
    if (copia != QDate::currentDate()) {
      ui::warning(this, sinCopia(copia) + QStringLiteral("\nHaga primero la copia con el botón "
                                                         "'Copia Seguridad' y vuelva a pulsar "
                                                         "'Revisar'."));
      return;
    }
    QString lista;
    // Lists the numbers seen in the window, not the internal ones: check 15 appears as "9.".
    for (int n : elegidos)
      lista += QStringLiteral("\n   %1. %2").arg(NumeroEnPantalla(n)).arg(Titulo(n));
    const QString pregunta =
        QStringLiteral("Se van a realizar estos análisis:%1\n\nLas filas erróneas se borrarán o "
                       "corregirán en las tablas del curso; cada una queda anotada en su fichero "
                       "de errores. ¿Desea continuar?")
            .arg(lista);
    // No is the default, and any answer other than Yes ends the run.
    if (ui::messageBox(this, pregunta, QStringLiteral("Confirmación"), ui::Icon::Question,
                       ui::Button::Yes | ui::Button::No, ui::Button::No) != ui::Button::Yes)
      return;
    // Taken after the questions, so other workstations are not kept out while the user reads them.
    // The unique_ptr holds it to the end of the method, covering all the checks, and lets it go on
    // an exception as well.
    soloEstePuesto = Principal.TomarAnoEnExclusiva(1000);
    if (!soloEstePuesto) {
      ui::warning(this, QStringLiteral("Otro puesto está trabajando con este curso. La revisión "
                                       "necesita el curso para este puesto solo: inténtelo de "
                                       "nuevo cuando nadie más lo esté usando."));
      return;
    }
  }

  Revision revision;
  revision.Bases = &Principal.Bases;
  revision.IdCentro = Principal.IdCentro;
  revision.Ano = Principal.Ano;
  // False when just checks 1 and 2 were chosen, as the year was not taken for them.
  revision.AnoSoloParaEstePuesto = soloEstePuesto != nullptr;
  // One object for the whole run, shared by its checks; a new press of the button starts with
  // another.
  revision.Lecturas = std::make_shared<LecturasRevision>();
  for (int n : elegidos) {
    // Removes the result of an earlier run, so that an old count is not seen while the check is
    // working.
    LabelErrorA[n]->hide();
    LabelErrorB[n]->hide();
    ResultadoChequeo r;
    common::EjecutarEnEspera(Principal, [&](common::TWaitForm& espera) {
      revision.Progreso = espera.Progreso();
      r = EjecutarChequeo(revision, n);
    });
    // The progress callback came from the waiting window of this check, so it is dropped before
    // the next one supplies its own.
    revision.Progreso = nullptr;
    // Unticked once it has run. If a later check throws, the boxes still ticked are the ones not
    // finished.
    Chequeo[n]->setChecked(false);
    Mostrar(n, r);
    // A check that could not be made is reported, and the loop goes on with the next.
    if (!r.Aviso.isEmpty()) ui::warning(this, r.Aviso);
  }
}

// Shows one of three outcomes: not checked, no errors, or the counts. The first two use just the
// upper label.
void TErroresForm::Mostrar(int n, const ResultadoChequeo& r) {
  QLabel* a = LabelErrorA[n];
  QLabel* b = LabelErrorB[n];
  // Tested before the counts: a check that was not made must not appear as "sin errores".
  if (!r.Aviso.isEmpty()) {
    a->setText(QStringLiteral("no revisado"));
    Color(a, "red");
    a->show();
    return;
  }
  // Check 15 counts two things. With no empty grades and 2 duplicates the sum is 2, so the print
  // button appears and the labels read "0 Notas vacías eliminadas" and "2 duplicaciones
  // corregidas".
  const int hallados = n == 15 ? r.Faltas + r.Duplicados : r.Faltas;
  ImprimirError[n]->setVisible(hallados > 0);
  if (hallados == 0) {
    a->setText(QStringLiteral("sin errores"));
    Color(a, "blue");
    a->show();
    return;
  }
  a->setText(QString::number(r.Faltas) + QString::fromUtf8(kChequeos[n].texto));
  a->show();
  if (n == 15) {
    // The empty grades are no fault of their own: only duplicates are shown in red.
    b->setText(QStringLiteral("%1 duplicaciones corregidas").arg(r.Duplicados));
    if (r.Duplicados > 0) Color(b, "red");
    b->show();
    return;
  }
  Color(a, "red");
  // The first two checks correct nothing, so they tell how many pupils are affected instead of how
  // many cases were corrected.
  if (n <= 2) {
    b->setText(QStringLiteral("%1 alumnos afectados").arg(r.Escritas));
  } else {
    QString texto = QStringLiteral("%1 casos corregidos").arg(r.Corregidas);
    // Added when some rows were kept: 5 corrected and 2 kept give "5 casos corregidos, 2 sin
    // borrar (alumno sin asignaturas)".
    if (r.Conservadas > 0)
      texto += QStringLiteral(", %1 sin borrar (alumno sin asignaturas)").arg(r.Conservadas);
    b->setText(texto);
  }
  Color(b, "red");
  b->show();
}

// Launches the report named after the error table of check n. Both the table and its .MDX index
// must exist; if either is missing the user is told so and no report is launched.
void TErroresForm::ImprimirErrorClick(int n) {
  const QString indice =
      Principal.Bases.tablePath(data::kTavTerminal, NombreTablaError(n) + QStringLiteral(".MDX"));
  if (!data::tableExists(Principal.Bases, data::kTavTerminal, NombreTablaError(n)) ||
      !QFile::exists(indice)) {
    ui::information(this, QStringLiteral("No existe fichero de Errores"));
    return;
  }
  Principal.Servicios().LanzarInforme(NombreTablaError(n) + QStringLiteral(".qr2"));
}

}  // namespace tav::exchange
