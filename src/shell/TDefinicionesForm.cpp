/*
 * Builds the tabbed editor of the year's shared settings and moves the values between DOC.INI and
 * the controls. The page methods create line edits through nuevoEdit, which files them in edits_
 * under section and key; mostrar and recoger then reach them by that name and not through a member
 * for each. The constructor builds the pages first, reads the file into leidos_ and fills the
 * controls last, since a key without an edit is skipped in silence. Saving goes the opposite way,
 * from recoger to DocIni, started by OK or, for a docked form, by the destructor.
 */
#include "shell/TDefinicionesForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/Ayuda.h"
#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "shell/CursosEscolares.h"
#include "ui/Forms.h"
#include "ui/Guard.h"

namespace tav::shell {

using common::ClaveDocIni;
using common::clavesAsignaturas;
using common::clavesCartasFaltas;
using common::clavesDepartamentos;
using common::clavesDisciplina;
using common::clavesDiversificacion;
using common::clavesEstudios;
using common::clavesExpedientes;
using common::clavesMatricula;
using common::clavesOpcionesBach;
using common::clavesSubOpcionesBach;
using common::clavesTurnos;
using common::ContextoPrincipal;
using common::DatosMatricula;
using common::DocIni;
using common::DocIniValores;
using common::MostrarAyuda;
using common::Turno;
namespace docini = common::docini;

namespace {

using tav::core::u;

QLabel* explicacion(const QString& texto) {
  auto* l = new QLabel(texto);
  l->setWordWrap(true);
  return l;
}

// Upper-cases the whole name, so lookups ignore case: "Estudios" with "BachCN" gives
// "ESTUDIOS/BACHCN". nuevoEdit and editDe must both go through here, or an edit would be stored
// under one name and sought under another.
QString nombreClave(const QString& seccion, const QString& clave) {
  return (seccion + QStringLiteral("/") + clave).toUpper();
}

}  // namespace

// The controls are created without a parent; the layouts hand them to the dialog, which then owns
// them. mostrar has to stay last, because it writes to the edits, the timetable cells, both check
// boxes and the labels of the backup stamp, which are all created above it.
TDefinicionesForm::TDefinicionesForm(ContextoPrincipal& principal, QWidget* parent)
    : QDialog(parent), Principal(principal) {
  setObjectName(QStringLiteral("DefinicionesForm"));
  setWindowTitle(u("Definiciones Generales "));

  Paginas = new QTabWidget;
  Paginas->addTab(paginaNiveles(), u("Niveles"));
  Paginas->addTab(paginaTurnos(), u("Turnos"));
  Paginas->addTab(paginaAsignaturas(), u("Asignaturas"));
  Paginas->addTab(paginaDepartamentos(), u("Departamentos"));
  Paginas->addTab(paginaHorario(), u("Horario"));
  Paginas->addTab(paginaModelos(), u("Modelos"));
  Paginas->addTab(paginaMatriculacion(), u("Matriculación"));

  FotosCheck = new QCheckBox(u("Mostrar Fotos de Alumnos"));
  FotoImagen = new QLabel;
  FotoImagen->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(32, 32));
  connect(FotosCheck, &QCheckBox::toggled, FotoImagen, &QLabel::setVisible);

  FechaLabel = new QLabel;
  UnidadLabel = new QLabel;
  auto* copia = new QGridLayout;
  copia->addWidget(new QLabel(u("Última copia de Seguridad:")), 0, 0, 1, 2);
  copia->addWidget(new QLabel(u("Fecha:")), 1, 0);
  copia->addWidget(FechaLabel, 1, 1);
  copia->addWidget(new QLabel(u("Unidad:")), 2, 0);
  copia->addWidget(UnidadLabel, 2, 1);
  copia->setColumnStretch(1, 1);

  BotonOK = new QPushButton(u("OK"));
  BotonCancelar = new QPushButton(u("Cancelar"));
  BotonAyuda = new QPushButton(u("&Ayuda"));
  BotonOK->setDefault(true);
  tav::ui::makeOkButton(this, BotonOK, [this] { Guardar(); });
  tav::ui::setWritesData(BotonOK);  // DOC.INI is shared by every workstation
  tav::ui::makeCancelButton(this, BotonCancelar);
  tav::ui::connectGuarded(BotonAyuda, &QPushButton::clicked, this,
                          [this] { MostrarAyuda(this, Principal, ContextoAyuda); });

  auto* fotos = new QHBoxLayout;
  fotos->addWidget(FotosCheck);
  fotos->addWidget(FotoImagen);
  fotos->addStretch();

  auto* pie = new QHBoxLayout;
  auto* izquierda = new QVBoxLayout;
  izquierda->addLayout(fotos);
  izquierda->addLayout(copia);
  pie->addLayout(izquierda, 1);
  auto* botones = new QVBoxLayout;
  botones->addWidget(BotonOK);
  botones->addWidget(BotonCancelar);
  botones->addWidget(BotonAyuda);
  botones->addStretch();
  pie->addLayout(botones);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Paginas, 1);
  layout->addLayout(pie);

  // Every page's tab in sight, and the three groups of captions side by side.
  resize(std::max(sizeHint().width(), 900), 580);

  // Kept in the member as well as shown: recoger needs its backup stamp, for which the form has
  // labels but no edit.
  leidos_ = DocIni(Principal.PathDatos).leer();
  mostrar(leidos_);
}

// Runs while the child controls still exist, since Qt deletes them only in the base destructor, so
// recoger can read them here. The parent window is passed for the error and not this form, which
// is already going away. Without ocultarBotones nothing is saved here, so a cancelled dialog
// leaves DOC.INI as it was.
TDefinicionesForm::~TDefinicionesForm() {
  if (!guardarAlDestruir_) return;
  // Nothing may escape a destructor: a failed write is shown like any other error.
  tav::ui::guarded(parentWidget(), [this] { Guardar(); });
}

// Nothing sets the flag back, so from this call on destroying the form reaches Guardar, also when
// no control was touched.
void TDefinicionesForm::ocultarBotones() {
  BotonOK->hide();
  BotonCancelar->hide();
  guardarAlDestruir_ = true;
}

// Creates the edit of one key and registers it; the caller places it in a layout, which gives it
// its owner. The object name keeps the case given, as in "Estudios_BachCN", while the entry in
// edits_ is upper-cased. A pair of section and key may be used only once: a second insert would
// replace the first edit in the hash, and that one would be neither filled nor saved.
QLineEdit* TDefinicionesForm::nuevoEdit(const QString& seccion, const QString& clave, int ancho) {
  auto* e = new QLineEdit;
  e->setObjectName(seccion + QLatin1Char('_') + clave);
  // ancho counts characters, measured by the width of an M: 6 gives six of them plus 16 pixels. It
  // limits the width on screen and not the length of the text. With the default 0 no limit is set.
  if (ancho > 0)
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('M')) * ancho + 16);
  edits_.insert(nombreClave(seccion, clave), e);
  return e;
}

QLineEdit* TDefinicionesForm::editDe(const QString& seccion, const QString& clave) const {
  return edits_.value(nombreClave(seccion, clave));
}

// A key without an edit reads as an empty text, just like an edit left blank, so recoger would
// take it as empty instead of failing.
QString TDefinicionesForm::valor(const QString& seccion, const QString& clave) const {
  const QLineEdit* e = editDe(seccion, clave);
  return e ? e->text() : QString();
}

QWidget* TDefinicionesForm::paginaNiveles() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(
      explicacion(u("NIvel (y Opción en su caso) que se ha utilizado para definir los siguientes "
                    "tipos de estudios. "
                    "(Si se utilizado mas de uno, separarlos con comas)")));

  auto* estudios = new QGridLayout;
  const auto& k = clavesEstudios();
  // Rounds up, so with an odd number the left half gets the extra key. Seven keys give mitad 4: i
  // = 3 goes to row 3, column 0, and i = 4 to row 0, column 2. Each half takes two grid columns,
  // caption and edit.
  const int mitad = int(k.size() + 1) / 2;
  for (int i = 0; i < int(k.size()); ++i) {
    const int fila = i % mitad, col = (i / mitad) * 2;
    estudios->addWidget(new QLabel(k[i].etiqueta), fila, col);
    estudios->addWidget(nuevoEdit(docini::kEstudios, k[i].clave, 12), fila, col + 1);
  }
  layout->addLayout(estudios);

  auto* opciones = new QGroupBox(u("opciónes matrícula "));
  auto* og = new QGridLayout(opciones);
  og->addWidget(new QLabel(u("1º")), 0, 1, Qt::AlignHCenter);
  og->addWidget(new QLabel(u("2º")), 0, 2, Qt::AlignHCenter);
  const auto& ko = clavesOpcionesBach();
  // The keys of the first column are in places 0 to 3 of the list and those of the second in 4 to
  // 7, so row i pairs ko[i] with ko[i + 4] and takes its caption from the first. Reordering the
  // list would put edits under the wrong heading.
  for (int i = 0; i < 4; ++i) {
    og->addWidget(new QLabel(ko[i].etiqueta), i + 1, 0);
    og->addWidget(nuevoEdit(docini::kOpcionesBach, ko[i].clave, 6), i + 1, 1);
    og->addWidget(nuevoEdit(docini::kOpcionesBach, ko[i + 4].clave, 10), i + 1, 2);
  }

  auto* sub = new QGroupBox(u("opciónes 2º Bach."));
  auto* sg = new QFormLayout(sub);
  for (const ClaveDocIni& c : clavesSubOpcionesBach())
    sg->addRow(c.etiqueta, nuevoEdit(docini::kSubOpcionesBach, c.clave, 10));

  auto* grupos = new QHBoxLayout;
  grupos->addWidget(opciones);
  grupos->addWidget(sub);
  layout->addLayout(grupos);
  layout->addStretch();
  return w;
}

QWidget* TDefinicionesForm::paginaTurnos() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(explicacion(
      u("Turno que se ha utilizado para definir las siguientes modalidades de estudio ")));
  auto* form = new QFormLayout;
  for (const ClaveDocIni& c : clavesTurnos())
    form->addRow(c.etiqueta, nuevoEdit(docini::kTurnos, c.clave, 3));
  layout->addLayout(form);
  layout->addStretch();
  return w;
}

QWidget* TDefinicionesForm::paginaAsignaturas() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(
      explicacion(u("Abreviaturas que se utilizan para nombrar las siguientes asignaturas")));
  auto* form = new QFormLayout;
  for (const ClaveDocIni& c : clavesAsignaturas())
    form->addRow(c.etiqueta, nuevoEdit(docini::kAsignaturas, c.clave, 16));
  layout->addLayout(form);
  auto* ambitos = new QGroupBox(u("Denominación de los Ámbitos de DIversificación."));
  auto* af = new QFormLayout(ambitos);
  for (const ClaveDocIni& c : clavesDiversificacion())
    af->addRow(c.etiqueta, nuevoEdit(docini::kDiversificacion, c.clave, 6));
  layout->addWidget(ambitos);
  layout->addStretch();
  return w;
}

QWidget* TDefinicionesForm::paginaDepartamentos() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(
      explicacion(u("Abreviatura que se ha utilizado para nombrar los siguientes departamentos")));
  auto* form = new QFormLayout;
  for (const ClaveDocIni& c : clavesDepartamentos())
    form->addRow(c.etiqueta, nuevoEdit(docini::kDepartamentos, c.clave, 6));
  layout->addLayout(form);
  layout->addStretch();
  return w;
}

QWidget* TDefinicionesForm::paginaHorario() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(explicacion(u("Horas de inicio y final de cada clase.")));
  // Row 0 carries the headings in place of the hidden table header, which makes the row number
  // equal to the period number: period n is in row n, and in place n - 1 of the value arrays.
  Horario = new QTableWidget(docini::kPeriodos + 1, 3);
  Horario->setObjectName(QStringLiteral("Horario"));
  Horario->horizontalHeader()->hide();
  Horario->verticalHeader()->hide();
  auto fija = [](const QString& texto) {
    auto* item = new QTableWidgetItem(texto);
    // With ItemIsEnabled alone, these cells can be neither edited nor selected.
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(QColor(0xE0, 0xE0, 0xE0));
    return item;
  };
  Horario->setItem(0, 0, fija(QString()));
  Horario->setItem(0, 1, fija(u("Principio")));
  Horario->setItem(0, 2, fija(u("Final")));
  for (int n = 1; n <= docini::kPeriodos; ++n) {
    Horario->setItem(n, 0, fija(QStringLiteral("Hora %1").arg(n)));
    // Empty cells need an item of their own: item() returns null for a cell never set, and mostrar
    // and recoger use its result without a check.
    Horario->setItem(n, 1, new QTableWidgetItem);
    Horario->setItem(n, 2, new QTableWidgetItem);
  }
  Horario->resizeRowsToContents();
  Horario->resizeColumnsToContents();
  Horario->setColumnWidth(1, 110);
  Horario->setColumnWidth(2, 110);
  // The 220 is the two columns of 110; the scroll bar and both frame edges are added so that the
  // three columns fit, and the table does not stretch over the whole page.
  Horario->setMaximumWidth(Horario->columnWidth(0) + 220 +
                           Horario->verticalScrollBar()->sizeHint().width() +
                           2 * Horario->frameWidth());
  layout->addWidget(Horario, 1);
  return w;
}

QWidget* TDefinicionesForm::paginaModelos() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  layout->addWidget(
      explicacion(u("Los textos que introduzca sustituirán en pantalla los diferentes Tipos de "
                    "modelos definidos por el usuario")));
  // The three groups share the section kModelos, so their keys must differ from one group to the
  // next, or two edits would fall on the same entry of edits_. The auto parameter lets each list
  // have its own length.
  auto grupo = [this](const QString& titulo, const auto& claves) {
    auto* g = new QGroupBox(titulo);
    auto* f = new QFormLayout(g);
    for (const ClaveDocIni& c : claves) {
      QLineEdit* e = nuevoEdit(docini::kModelos, c.clave);
      e->setMinimumWidth(
          e->fontMetrics().horizontalAdvance(QStringLiteral("Definido por el Usuario (5)")) + 12);
      f->addRow(c.etiqueta, e);
    }
    return g;
  };
  auto* fila = new QHBoxLayout;
  fila->addWidget(grupo(u("Cartas de Faltas "), clavesCartasFaltas()));
  fila->addWidget(grupo(u("Expedientes Disciplinarios"), clavesExpedientes()));
  fila->addWidget(grupo(u("Faltas de Disciplina"), clavesDisciplina()));
  layout->addLayout(fila);
  layout->addStretch();
  return w;
}

QWidget* TDefinicionesForm::paginaMatriculacion() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  // Not registered in edits_, so mostrar and recoger each deal with this box directly.
  UsarCheck = new QCheckBox(u("Usar Opciones por Defecto al matricular"));
  layout->addWidget(UsarCheck);
  auto* form = new QFormLayout;
  for (const ClaveDocIni& c : clavesMatricula())
    form->addRow(c.etiqueta, nuevoEdit(docini::kMatricula, c.clave, 24));
  layout->addLayout(form);
  layout->addStretch();
  return w;
}

namespace {

// Sets one text for each key, matched by position. N is deduced from both arrays, so lists of keys
// and values of different lengths do not compile. A key without an edit is passed over.
template <std::size_t N>
void llenar(const TDefinicionesForm& f, const QString& seccion,
            const std::array<ClaveDocIni, N>& claves, const std::array<QString, N>& valores) {
  for (std::size_t i = 0; i < N; ++i)
    if (QLineEdit* e = f.editDe(seccion, claves[i].clave)) e->setText(valores[i]);
}

}  // namespace

// Where the values are separate fields, a temporary array is built in the order of the key list.
// recoger must take them back in that same order, or two settings would change places on saving.
void TDefinicionesForm::mostrar(const DocIniValores& v) {
  llenar(*this, docini::kEstudios, clavesEstudios(), v.estudios);
  llenar(*this, docini::kOpcionesBach, clavesOpcionesBach(), v.opcionesBach);
  llenar(*this, docini::kSubOpcionesBach, clavesSubOpcionesBach(), v.subOpcionesBach);
  llenar(*this, docini::kTurnos, clavesTurnos(), v.turnos);
  llenar(*this, docini::kAsignaturas, clavesAsignaturas(),
         std::array<QString, 2>{v.religion, v.idiomas});
  llenar(*this, docini::kDiversificacion, clavesDiversificacion(), v.ambitos);
  llenar(*this, docini::kDepartamentos, clavesDepartamentos(),
         std::array<QString, 2>{v.orientacion, v.familiaProfesional});
  llenar(*this, docini::kModelos, clavesCartasFaltas(), v.cartasFaltas);
  llenar(*this, docini::kModelos, clavesExpedientes(), v.expedientes);
  llenar(*this, docini::kModelos, clavesDisciplina(), v.disciplina);
  const DatosMatricula& m = v.matricula;
  // natural goes to the edit of key 0 and provDom to that of key 6; recoger reads the same places
  // back as m[0] and m[6].
  llenar(*this, docini::kMatricula, clavesMatricula(),
         std::array<QString, 7>{m.natural, m.provNac, m.nacion, m.codPais, m.localidad, m.cp,
                                m.provDom});
  UsarCheck->setChecked(m.usar);
  for (int n = 1; n <= docini::kPeriodos; ++n) {
    Horario->item(n, 1)->setText(v.principio[n - 1]);
    Horario->item(n, 2)->setText(v.final[n - 1]);
  }
  FotosCheck->setChecked(v.mostrarFotos);
  // A box that is already unchecked emits no toggled when set to false, so the connection made in
  // the constructor would leave the icon showing when the photos start switched off. This call
  // covers that case.
  FotoImagen->setVisible(v.mostrarFotos);
  FechaLabel->setText(v.fechaBackup);
  UnidadLabel->setText(v.unidadBackup);
}

// Starts from fresh values and fills them from the controls, without trimming or checking the
// texts. Guardar writes the result whole, so a field added to DocIniValores has to be taken here
// too, or saving would replace it with its initial value.
DocIniValores TDefinicionesForm::recoger() const {
  DocIniValores v;
  // The length comes from the keys, and destino must hold at least as many places. Nothing here
  // checks that; it is llenar, called with the same pairs in mostrar, that makes the compiler
  // compare the lengths.
  auto tomar = [this](const QString& seccion, const auto& claves, auto& destino) {
    for (std::size_t i = 0; i < claves.size(); ++i) destino[i] = valor(seccion, claves[i].clave);
  };
  tomar(docini::kEstudios, clavesEstudios(), v.estudios);
  tomar(docini::kOpcionesBach, clavesOpcionesBach(), v.opcionesBach);
  tomar(docini::kSubOpcionesBach, clavesSubOpcionesBach(), v.subOpcionesBach);
  tomar(docini::kTurnos, clavesTurnos(), v.turnos);
  tomar(docini::kDiversificacion, clavesDiversificacion(), v.ambitos);
  tomar(docini::kModelos, clavesCartasFaltas(), v.cartasFaltas);
  tomar(docini::kModelos, clavesExpedientes(), v.expedientes);
  tomar(docini::kModelos, clavesDisciplina(), v.disciplina);
  v.religion = valor(docini::kAsignaturas, clavesAsignaturas()[0].clave);
  v.idiomas = valor(docini::kAsignaturas, clavesAsignaturas()[1].clave);
  v.orientacion = valor(docini::kDepartamentos, clavesDepartamentos()[0].clave);
  v.familiaProfesional = valor(docini::kDepartamentos, clavesDepartamentos()[1].clave);
  std::array<QString, 7> m;
  tomar(docini::kMatricula, clavesMatricula(), m);
  // Filled by position: the check box first, then the seven texts as mostrar lists them. If the
  // fields of DatosMatricula changed order, this could still compile and put texts in the wrong
  // field.
  v.matricula = {UsarCheck->isChecked(), m[0], m[1], m[2], m[3], m[4], m[5], m[6]};
  for (int n = 1; n <= docini::kPeriodos; ++n) {
    v.principio[n - 1] = Horario->item(n, 1)->text();
    v.final[n - 1] = Horario->item(n, 2)->text();
  }
  v.mostrarFotos = FotosCheck->isChecked();
  // The stamp cannot be edited here, so it comes from what the constructor read; left out, saving
  // would lose it.
  v.fechaBackup = leidos_.fechaBackup;
  v.unidadBackup = leidos_.unidadBackup;
  return v;
}

void TDefinicionesForm::Guardar() {
  // A read-only user's form (or the page of one) leaves the shared settings as they are.
  if (tav::ui::isReadOnlyForm(this)) return;
  const DocIniValores v = recoger();
  DocIni(Principal.PathDatos).escribir(v);
  // Comes after the write, so an exception from escribir leaves the running program with the
  // setting it had.
  Principal.MostrarFotos = v.mostrarFotos;
}

}  // namespace tav::shell
