/*
 * Holds the common machinery of the visit listings: small helpers, the box that shows a result,
 * and two base dialogs. The dates dialog filters VISITAS by the derived form's Desde and Hasta,
 * looks up the pupil of each visit, and prints by writing scratch tables before it launches the
 * template. The counting dialog recounts whenever FormActivate runs, then opens the scratch table
 * named by the derived form and shows the totals in the grid's footer.
 */
#include "pupils/VisitasListados.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "common/ContextoPrincipal.h"
#include "common/TWaitForm.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using data::TableDataset;
using ui::GridColumn;
using visitas::abre;
using visitas::boton;
using visitas::kCalculados;
using visitas::kCamposAlumno;
using visitas::Tabla;

namespace visitas {

// No Qt parent is passed, so the table belongs to the returned Tabla, whereas the dialogs' own
// datasets are children of the dialog.
Tabla abre(const common::ContextoPrincipal& p, const QString& base, const QString& tabla,
           const QString& tag, bool lectura) {
  return Tabla(TableDataset::openOn(&p.Bases, nullptr, base, tabla, tag, {.readOnly = lectura}));
}

QPushButton* boton(QWidget* padre, const QString& texto, const char* nombre) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(QLatin1String(nombre));
  return b;
}

// The two lists run in parallel: entry i of the second is the calculated field that receives entry
// i of the first, so index 2 copies CURSO into Curso. Reordering just one would put values under
// the wrong names.
const char* const kCamposAlumno[4] = {"TURNO", "NIVEL", "CURSO", "GRUPO"};
const char* const kCalculados[4] = {"Turno", "NIVEL", "Curso", "Grupo"};

}  // namespace visitas

void MostrarResultado(QWidget* parent, const QString& titulo, const QString& texto) {
  // The box is local and owns its children, so they go with it on return, even when it is not run.
  QDialog d(parent);
  d.setObjectName(QStringLiteral("ResultadoDialog"));
  d.setWindowTitle(titulo);
  auto* t = new QPlainTextEdit(texto, &d);
  t->setReadOnly(true);
  auto* b = new QDialogButtonBox(QDialogButtonBox::Ok, &d);
  b->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
  QObject::connect(b, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  auto* l = new QVBoxLayout(&d);
  l->addWidget(t);
  l->addWidget(b);
  d.resize(480, 320);
  if (ui::MessageSink::current()) return;  // tests read the text, they do not wait on the box
  d.exec();
}

// ---------------------------------------------------------------------------------------------
// Day and dates lists

TVisitasFechasBase::TVisitasFechasBase(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  wwVisitasTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                        QStringLiteral("VISITAS"), QStringLiteral("DIAHORA"),
                                        {.readOnly = true});
  wwAlumnosTable = TableDataset::openOn(&Principal.Bases, this, data::kTavDatos,
                                        QStringLiteral("ALUMNOS"), QStringLiteral("EXPED"),
                                        {.readOnly = true});
  wwVisitasTable->ensureCalculatedField(QStringLiteral("NomAlumno"), dbf::FieldType::Character, 50);
  for (const char* c : kCalculados)
    wwVisitasTable->ensureCalculatedField(QLatin1String(c), dbf::FieldType::Character, 5);
  // Looking up the pupil moves wwAlumnosTable, so other code cannot count on the row that table
  // stands on.
  wwVisitasTable->onCalcFields = [this](TableDataset& ds) {
    const QString exped = data::text(ds, "EXPED");
    // A blank EXPED, or one that no pupil has, empties all five calculated fields, so nothing of
    // another visit's pupil is left in them.
    const bool hay = !exped.trimmed().isEmpty() && wwAlumnosTable->findKey(exped);
    ds.field(QStringLiteral("NomAlumno"))
        ->setValue(hay ? visitas::NombreAlumno(*wwAlumnosTable) : QString());
    for (int i = 0; i < 4; ++i)
      ds.field(QLatin1String(kCalculados[i]))
          ->setValue(hay ? data::text(*wwAlumnosTable, kCamposAlumno[i]) : QString());
  };
  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("Rejilla"));
  Rejilla->setDataset(wwVisitasTable);
  Rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
  BotonCerrar2 = boton(this, QStringLiteral("&Cerrar"), "BotonCerrar2");
  connect(BotonCerrar2, &QPushButton::clicked, this, &QDialog::reject);
}

TVisitasFechasBase::~TVisitasFechasBase() = default;

// BotonImprimir gets its value here, so a derived form must build the bar before it touches that
// button.
QWidget* TVisitasFechasBase::CrearBarra(const QString& pistaImprimir) {
  auto* barra = new QWidget(this);
  auto* l = new QHBoxLayout(barra);
  l->setContentsMargins(0, 0, 0, 0);
  BotonImprimir = ui::speedButton(barra, QStyle::SP_FileIcon, pistaImprimir,
                                  QStringLiteral("BotonImprimir"));
  ui::connectGuarded(BotonImprimir, &QToolButton::clicked, this,
                     &TVisitasFechasBase::BotonImprimirClick);
  l->addWidget(BotonImprimir);
  l->addStretch();
  auto* cerrar = ui::speedButton(barra, QStyle::SP_DialogCloseButton,
                                 QStringLiteral("Volver al Menú Principal"),
                                 QStringLiteral("BotonCerrar"));
  connect(cerrar, &QToolButton::clicked, this, &QDialog::reject);
  l->addWidget(cerrar);
  return barra;
}

// Both ends are included: with Desde and Hasta on the same day, that day's visits remain. Visits
// without a valid DIA are left out. An invalid Desde sorts before every valid date and so leaves
// the start open, while an invalid Hasta lets no visit through. Desde and Hasta are pure virtual
// here, so this must not run from the base constructor.
void TVisitasFechasBase::Filtrar() {
  // Set by the member forms once their date edits exist; setting it again re-reads the rows with
  // the dates chosen now, compared as dates.
  wwVisitasTable->setFilterCallback([this](TableDataset& ds) {
    const QDate dia = ds.field(QStringLiteral("DIA"))->asDate();
    return dia.isValid() && dia >= Desde() && dia <= Hasta();
  });
  wwVisitasTable->first();
}

QList<int> TVisitasFechasBase::NumerosMostrados() const {
  QList<int> n;
  // Returning true asks forEachRow to go on to the next row.
  wwVisitasTable->forEachRow([&] {
    n << wwVisitasTable->field(QStringLiteral("NUM_VISITA"))->asInteger();
    return true;
  });
  return n;
}

void TVisitasFechasBase::EscribirVisitas(const QString& tabla, visitas::Impreso impreso,
                                         bool conAsistentes) {
  // Created anew for each print, so rows of an earlier one do not mix with these.
  visitas::CrearTabla(Principal.Bases, tabla);
  Tabla t = abre(Principal, data::kTavTerminal, tabla, {}, false);
  // The walk moves the same table the grid shows, so the current row is remembered and restored at
  // the end.
  const std::uint32_t aqui = wwVisitasTable->bookmark();
  wwVisitasTable->forEachRow([&] {
    // The pupil is looked up again for each row, to have wwAlumnosTable on the right record when
    // the row is filled. Without a pupil, a null pointer is passed instead.
    const QString exped = data::text(*wwVisitasTable, "EXPED");
    const bool hay = !exped.trimmed().isEmpty() && wwAlumnosTable->findKey(exped);
    t->append();
    visitas::LlenarFilaListado(*t, *wwVisitasTable, hay ? wwAlumnosTable : nullptr, impreso);
    if (conAsistentes) {
      QString asistentes;
      // Each name is followed by a semicolon, the last one too, so names A and B give "A;B;". The
      // text is then cut to 225 characters.
      for (const QString& n : visitas::NombresAsistentes(
               Principal.Bases, wwVisitasTable->field(QStringLiteral("NUM_VISITA"))->asInteger()))
        asistentes += n + QLatin1Char(';');
      t->field(QStringLiteral("ASISTENTES"))->setValue(asistentes.left(225));
    }
    t->post();
    return true;
  });
  // Zero is taken as no row to return to.
  if (aqui) wwVisitasTable->gotoBookmark(aqui);
}

void TVisitasFechasBase::BotonImprimirClick() {
  ui::HourglassCursor reloj;
  // Both tables must be complete before the launch, because the report is printed from them.
  CrearTabla0();
  CrearTabla1();
  Principal.Servicios().LanzarInforme(Plantilla());
}


// ---------------------------------------------------------------------------------------------
// Monthly counts

TVisitasRecuentoBase::TVisitasRecuentoBase(common::ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  Rejilla = new ui::DbGrid(this);
  Rejilla->setObjectName(QStringLiteral("Rejilla"));
  Rejilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
  BotonImprimir = boton(this, QStringLiteral("&Imprimir"), "BotonImprimir");
  BotonCerrar2 = boton(this, QStringLiteral("&Cerrar"), "BotonCerrar2");
  ui::connectGuarded(BotonImprimir, &QPushButton::clicked, this,
                     &TVisitasRecuentoBase::BotonImprimirClick);
  connect(BotonCerrar2, &QPushButton::clicked, this, &QDialog::reject);
  auto* pie = new QHBoxLayout;
  pie->addStretch();
  pie->addWidget(BotonImprimir);
  pie->addWidget(BotonCerrar2);
  auto* l = new QVBoxLayout(this);
  l->addWidget(Rejilla, 1);
  l->addLayout(pie);
  resize(960, 520);
  // Hidden until FormActivate has given it a table and columns.
  Rejilla->hide();
  // The count waits for activation because it calls pure virtual methods, and the derived part
  // does not exist yet while this constructor runs.
  ui::onActivate(this, [this] { FormActivate(); });
}

void TVisitasRecuentoBase::FormActivate() {
  Contadores_ = {};
  Rejilla->hide();
  if (Tabla) {
    // The grid lets go of the old table before it is deleted, and the table is closed before
    // Contar runs again. Clearing the pointer keeps a later activation from deleting it twice if
    // this one ends early for lack of visits.
    Rejilla->setDataset(nullptr);
    delete Tabla;
    Tabla = nullptr;
  }
  const int visitas = data::countOf(Principal.Bases, data::kTavDatos, QStringLiteral("VISITAS"));
  if (visitas == 0) {
    ui::showMessage(this, QStringLiteral("No existen registros de entrevistas con padres"));
    return;
  }
  common::EjecutarEnEspera(Principal, [this, visitas](common::TWaitForm& espera) {
    espera.Fase({}, visitas);
    int paso = 0;
    // The step is raised before it is reported, so the first call reports 1, on a scale set from
    // the number of visits.
    Contadores_ = Contar([&] { espera.Paso(++paso); });
  });
  // Opened only after the count, so the grid reads the table as Contar left it.
  Tabla = TableDataset::openOn(&Principal.Bases, this, data::kTavTerminal, NombreTabla(),
                               OrdenTabla(), {.readOnly = true});
  QList<GridColumn> columnas;
  // The first column is treated apart: it gets the caption and width 8, or 0 if it is PROFESOR,
  // and later ones get 6. The group columns thus come out as 8, 6, 6, 6 and the teacher columns as
  // 0, 6.
  bool primera = true;
  for (const auto& [campo, titulo] : ColumnasFijas()) {
    // The first column also carries the footer's caption.
    const int ancho = !primera ? 6 : campo == QLatin1String("PROFESOR") ? 0 : 8;
    columnas << GridColumn{.field = campo, .title = titulo, .width = ancho,
                           .readOnly = true, .footer = GridColumn::Footer::Text,
                           .footerText = primera ? QStringLiteral("Totales") : QString()};
    primera = false;
  }
  // Month numbers start at 1 and the counters at 0, so month 9 shows field M9 with the footer
  // Meses[8].
  for (const visitas::ColumnaMes& m : visitas::ColumnasMeses())
    columnas << GridColumn{.field = QStringLiteral("M%1").arg(m.mes),
                           .title = QString::fromUtf8(m.titulo), .width = 5, .readOnly = true,
                           .footer = GridColumn::Footer::Text,
                           .footerText = QString::number(Contadores_.Meses[m.mes - 1])};
  // The footer figures are texts taken from Contadores_, not sums of the rows in the grid, so they
  // stay as they are until the next count.
  columnas << GridColumn{.field = QStringLiteral("MT"), .title = QStringLiteral("Total"),
                         .width = 6, .readOnly = true, .footer = GridColumn::Footer::Text,
                         .footerText = QString::number(Contadores_.Total)};
  Rejilla->setDataset(Tabla);
  Rejilla->setColumns(columnas);
  Rejilla->refreshFooter();
  Rejilla->show();
}

// Unlike the dates lists, this writes no tables before the launch and does not recount; it relies
// on what the last activation left.
void TVisitasRecuentoBase::BotonImprimirClick() {
  Principal.Servicios().LanzarInforme(Plantilla());
}

}  // namespace tav::pupils
