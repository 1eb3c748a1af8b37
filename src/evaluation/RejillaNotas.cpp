/*
 * Lays pupils' stored codes out as a scratch table, one row per pupil and one column per subject
 * or general field, and sets how the grid over it checks, shows and colours each cell. Crear must
 * come first: it fills the table, keeps the loaded values in cargados_, opens the dataset and
 * attaches the validators. Enlazar then binds a grid to that dataset. seleccion_.tipoContenido
 * decides the table layout, the source field, the validator and the colour rules, so these
 * branches must stay in step. Two further functions word the messages about a closed evaluation
 * and a finished save.
 */
#include "RejillaNotas.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSet>
#include <algorithm>
#include <map>

#include "RejillaNotasCampos.h"
#include "common/CambiosAjenos.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Formats.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "dbf/Table.h"
#include "pupils/Pupils.h"
#include "ui/DbGrid.h"

namespace tav::evaluation {

using common::Clipper::AllTrim;
using common::Clipper::PadR;
using data::Field;
using data::TableDataset;
using dbf::FieldDef;

namespace {

// Ignores case but compares whole entries, blanks included, so callers trim the value first.
bool enLista(const QStringList& lista, const QString& valor) {
  return lista.contains(valor, Qt::CaseInsensitive);
}

}  // namespace

// Fields not set here keep the defaults of TipoRejilla, among them the exempt subjects and the
// teacher restriction.
TipoRejilla TipoRejillaGrupo() {
  TipoRejilla t;
  t.tablaTemporal = QStringLiteral("TempNotG");
  t.tablaNotas = QStringLiteral("ALUMNOT");
  t.campoInfo = QStringLiteral("OPC");
  t.tituloInfo = QStringLiteral("Op");
  t.mensajeNoValido = QStringLiteral("%1: Código de Calificación NO válido");
  return t;
}

TipoRejilla TipoRejillaPendientes() {
  TipoRejilla t;
  t.tablaTemporal = QStringLiteral("TempNotP");
  t.tablaNotas = QStringLiteral("ALUMNOTP");
  t.campoInfo = QStringLiteral("GRUPO");
  t.tituloInfo = QStringLiteral("Grupo");
  t.anchoInfo = 2;
  // Room for 25 codes of 4 characters; the default of 200 holds 50, as many as
  // kMaxAsignaturasRejilla.
  t.anchoCadenas = 100;
  t.anchoColumna = 4;
  t.conExentas = false;
  // Crear then skips rows whose CURSO is not the chosen pending course, so a grade of the same
  // subject from another course does not land in the column.
  t.porCurso = true;
  // Pending subjects are graded by whoever teaches the subject, not by the group's teachers: no
  // teacher restriction; a closed evaluation locks them as it locks the group's grades.
  t.conProfesor = false;
  t.mensajeNoValido = QStringLiteral("Código de Calificación NO válido");
  return t;
}

QString MensajeEvaluacionCerrada(const SeleccionNotas& s) {
  // Without a description the key stands in: key "1  " gives "evaluación 1".
  const QString evaluacion = AllTrim(s.evaluacion).isEmpty() ? QStringLiteral("evaluación %1").arg(AllTrim(s.claveEval))
                                                            : AllTrim(s.evaluacion);
  const QString que = s.tipoContenido == kTiposNota
                          ? QStringLiteral("La recuperación de la %1").arg(evaluacion)
                          : QStringLiteral("La %1").arg(evaluacion);
  // Both texts go in through one arg call, so a "%2" inside a description would not be taken for a
  // place marker.
  return QStringLiteral("%1 está cerrada para %2: ábrala en Definiciones › Evaluaciones")
      .arg(que, pupils::TextoCurso(s.nivel, s.curso));
}

QString TextoResumenGuardado(const SeleccionNotas& s, const ResumenGuardado& r) {
  QString donde = pupils::TextoCurso(s.nivel, s.curso, s.grupo);
  if (!AllTrim(s.cursoPendiente).isEmpty())
    donde += QStringLiteral(" (pendientes de %1)").arg(pupils::TextoCurso(s.nivel, s.cursoPendiente));
  const QString evaluacion = AllTrim(s.evaluacion);
  QString texto;
  if (r.valores == 0) {
    texto = QStringLiteral("No había ningún cambio que guardar en %1, %2.").arg(donde, evaluacion);
  } else {
    // Contents 1..6 take their name from the list by position, one less than the content: content
    // 3 reads item 2.
    QString que;
    if (s.tipoContenido == kContenidoGeneral)
      que = core::formatCount(r.valores, "código", "códigos") +
            QStringLiteral(" de observaciones y comentarios generales");
    else if (s.tipoContenido == kContenidoObs)
      que = core::formatCount(r.valores, "observación por asignatura",
                              "observaciones por asignatura");
    else
      que = core::formatCount(r.valores, "calificación", "calificaciones") +
            QStringLiteral(" (%1)").arg(ContenidosEvaluacion().value(s.tipoContenido - 1));
    // The verb follows the number of values, not of pupils: one value gives "Se ha guardado", five
    // values of one pupil "Se han guardado".
    texto = QStringLiteral("Se %1 guardado %2 de %3 de %4, %5.")
                .arg(r.valores == 1 ? QStringLiteral("ha") : QStringLiteral("han"), que,
                     core::formatCount(r.alumnos, "alumno", "alumnos"), donde, evaluacion);
  }
  // Stands outside the branch above because cells can be left as the other workstation saved them
  // even when no value was written.
  if (r.respetados > 0)
    texto += QLatin1Char('\n') +
             common::TextoRespetados(r.respetados, "valor", "valores");
  return texto;
}

// Only a reference to the main context is kept, so it must outlive the grid.
RejillaNotas::RejillaNotas(common::ContextoPrincipal& principal, TipoRejilla tipo)
    : p_(principal), tipo_(std::move(tipo)) {}

// Defaulted here, where TableDataset is a complete type, as unique_ptr needs in order to delete
// it.
RejillaNotas::~RejillaNotas() = default;

// Gives n for a content stored in NOTn, and 0 for observations; callers read 0 as "not a grade".
// Content 3 gives 3, content 7 gives 0.
int RejillaNotas::columnaNota() const {
  return seleccion_.tipoContenido >= 1 && seleccion_.tipoContenido <= kTiposNota
             ? seleccion_.tipoContenido
             : 0;
}

// General contents pass at once because their columns are not subjects. Otherwise the rules are
// built anew on each call from the teacher list of the main context, and ColorDe does this for
// each subject cell it colours.
bool RejillaNotas::Autorizada(const QString& asig) const {
  if (!tipo_.conProfesor || seleccion_.tipoContenido == kContenidoGeneral) return true;
  ReglasNotas reglas(codigos_.listas);
  reglas.profesor(p_.ListaProfAsig, seleccion_.turno, seleccion_.nivel, seleccion_.curso,
                  seleccion_.grupo);
  return AsignaturaAutorizada(reglas, asig);
}

// Returns null for an unknown EXPED. The pointer leads into alumnos_, so it must not be kept
// across a call to Crear.
const AlumnoRejilla* RejillaNotas::alumnoDeFila(const QString& exped) const {
  const auto it = indiceAlumno_.constFind(exped);
  return it == indiceAlumno_.cend() ? nullptr : &alumnos_.at(*it);
}

// The layout must hold each field that Crear fills for the same content and type; a field added in
// one place is needed in the other.
void RejillaNotas::CrearTabla() const {
  QVector<FieldDef> campos = {FieldDef::C(kDni, 8), FieldDef::C(kExped, 6),
                              FieldDef::C(kNombre, 40),
                              FieldDef::C(tipo_.campoInfo, tipo_.anchoInfo)};
  if (seleccion_.tipoContenido == kContenidoGeneral) {
    for (const CampoGeneral& c : kGenerales)
      campos << FieldDef::C(QString::fromLatin1(c.temporal), c.ancho);
  } else {
    campos << FieldDef::C(kAsignatura, tipo_.anchoCadenas)
           << FieldDef::C(kAsigAprob, tipo_.anchoCadenas);
    const int ancho = seleccion_.tipoContenido == kContenidoObs ? 3 : 1;
    // The subject code itself is the field name; validation, colours and loading all rely on this
    // to get from a column to its subject.
    for (const QString& a : asignaturas_) campos << FieldDef::C(a, ancho);
    if (tipo_.conExentas) campos << FieldDef::C(kAsigExent, 100);
  }
  // Crear opens the dataset on this tag, so pupils appear by name whatever order they were
  // appended in.
  dbf::TagDef porNombre;
  porNombre.name = kNombre;
  porNombre.expression = kNombre;
  data::createScratchTable(p_.Bases, data::kTavTerminal, tipo_.tablaTemporal, campos, {porNombre});
}

void RejillaNotas::Crear(const SeleccionNotas& seleccion, const CodigosRejilla& codigos,
                         const QStringList& asignaturas, const QList<AlumnoRejilla>& alumnos,
                         bool soloLectura, const QString& motivo) {
  // Comes before anything else because the scratch table is made again and opened exclusively
  // below, while the previous dataset may still have it open.
  Cerrar();
  seleccion_ = seleccion;
  // Enlazar puts a non-empty reason before the teacher's one, so none is kept for a grid that can
  // be edited.
  motivo_ = soloLectura ? motivo : QString();
  codigos_ = codigos;
  // Subjects past the limit get no column, and their grades are not loaded either.
  asignaturas_ = asignaturas.mid(0, kMaxAsignaturasRejilla);
  alumnos_ = alumnos;
  soloLectura_ = soloLectura;
  indiceAlumno_.clear();
  cargados_.clear();
  // Should an EXPED come twice, the last position wins.
  for (int i = 0; i < alumnos_.size(); ++i) indiceAlumno_.insert(alumnos_[i].exped, i);

  CrearTabla();
  const bool general = seleccion_.tipoContenido == kContenidoGeneral;
  // Content 3 reads NOT3 and content 7 reads OBS; the general content leaves this empty and takes
  // its field names from kGenerales.
  const QString campoNota = general             ? QString()
                            : columnaNota() > 0 ? QStringLiteral("NOT%1").arg(columnaNota())
                                                : QStringLiteral("OBS");
  auto notas = data::openTable(p_.Bases, data::kTavDatos,
                               general ? QStringLiteral("ALUMOBS") : tipo_.tablaNotas, kExpedEval);
  {
    // The inner block ends the exclusive hold on the scratch table before the dataset opens it
    // below.
    auto tabla = dbf::Table::open(p_.Bases.tablePath(data::kTavTerminal, tipo_.tablaTemporal),
                                  {.mode = dbf::OpenMode::Exclusive});
    for (const AlumnoRejilla& a : alumnos_) {
      dbf::Record r = tabla->blank();
      r.setValue(kDni, a.dni);
      r.setValue(kExped, a.exped);
      r.setValue(kNombre, a.nombre);
      r.setValue(tipo_.campoInfo, a.info);
      // The entry is made even for a pupil with nothing stored. In a subject grid, a field missing
      // from it means the cell was shown blank.
      QHash<QString, QString>& cargado = cargados_[a.exped];
      // Fixed widths make the key: EXPED "123" with evaluation "1  " gives "123   1  ".
      const QString clave = PadR(a.exped, 6) + seleccion_.claveEval;
      if (general) {
        bool hallada = false;
        for (TableDataset& registro : data::walk(*notas, kExpedEval, clave)) {
          // Only the first row under the key counts; later ones are passed over.
          if (hallada) continue;
          hallada = true;
          for (const CampoGeneral& c : kGenerales) {
            const QString v = AllTrim(data::text(registro, QString::fromLatin1(c.ficha)));
            r.setValue(QString::fromLatin1(c.temporal), v);
            cargado.insert(QString::fromLatin1(c.temporal), v);
          }
        }
      } else {
        r.setValue(kAsignatura, a.asignaturas);
        r.setValue(kAsigAprob, a.aprobadas);
        if (tipo_.conExentas) r.setValue(kAsigExent, a.exentas);
        QSet<QString> vistas;  // the first row of a subject is the one shown and saved
        for (TableDataset& registro : data::walk(*notas, kExpedEval, clave)) {
          const QString asig = data::text(registro, kAsig);
          // Leaves out grades of subjects without a column and those the pupil does not take, even
          // if a row is stored.
          if (asig.isEmpty() || !asignaturas_.contains(asig) || !AsigEnCadena(asig, a.asignaturas))
            continue;
          if (tipo_.porCurso && data::text(registro, kCurso) != AllTrim(seleccion_.cursoPendiente))
            continue;
          if (vistas.contains(asig)) continue;
          // Marked before the blank test, so a blank first row still hides a later duplicate that
          // holds a grade.
          vistas.insert(asig);
          const QString v = AllTrim(data::text(registro, campoNota));
          if (v.isEmpty()) continue;
          r.setValue(asig, v);
          cargado.insert(asig, v);
        }
      }
      tabla->append(r);
    }
  }

  temporal_ = std::make_unique<TableDataset>(&p_.Bases);
  temporal_->setDatabaseName(data::kTavTerminal);
  temporal_->setTableName(tipo_.tablaTemporal);
  temporal_->setTagName(kNombre);
  temporal_->setReadOnly(soloLectura_);
  temporal_->open();
  // Each Crear makes a new dataset, so the validators have to be attached again every time.
  ConectarValidacion();
}

void RejillaNotas::ConectarValidacion() {
  if (seleccion_.tipoContenido == kContenidoGeneral) {
    for (const CampoGeneral& c : kGenerales)
      temporal_->field(QString::fromLatin1(c.temporal))->onValidate = [this](Field& f) {
        ValidarTipo2(f);
      };
    return;
  }
  for (const QString& a : asignaturas_)
    temporal_->field(a)->onValidate = [this](Field& f) { ValidarTipo(f); };
}

// Refuses a value by throwing ValidationError. The subject comes from the field name, the pupil's
// subject strings from the current row.
void RejillaNotas::ValidarTipo(Field& campo) const {
  const TableDataset& ds = campo.dataset();
  const QString asig = campo.name();
  // A column of a subject outside the teacher's list is locked; should a value reach it all the
  // same, it is refused now rather than dropped when the grid is saved.
  if (!Autorizada(asig)) throw data::ValidationError(kNoAutorizadoEditar);
  const QString valor = campo.asString();
  // A blank passes before the pupil's own rules are tested, so a code can be cleared even in an
  // exempt subject, though not in a column closed to the teacher.
  if (AllTrim(valor).isEmpty()) return;
  if (!AsigEnCadena(asig, data::text(ds, kAsignatura)))
    throw data::ValidationError(QStringLiteral("Asignatura no evaluable para este alumno"));
  // An exempt or convalidated subject takes no grade, here as in the grades of one pupil.
  if (const AlumnoRejilla* a = alumnoDeFila(AllTrim(data::text(ds, kExped)))) {
    // These two strings are in alumnos_ and not in the scratch table, hence the search by EXPED; a
    // row whose pupil is not found skips both tests.
    if (AsigEnCadena(asig, a->conExencion)) throw data::ValidationError(kConExencion);
    if (AsigEnCadena(asig, a->convalidadas)) throw data::ValidationError(kConvalidada);
  }
  if (seleccion_.extraordinaria() && AsigEnCadena(asig, data::text(ds, kAsigAprob)))
    throw data::ValidationError(QStringLiteral("Asignatura Aprobada en Junio"));
  // A grade is checked against the scale of its own column, an observation against the list of
  // codes.
  const bool valido = columnaNota() > 0 ? codigos_.listas.escala(columnaNota()).contiene(valor)
                                        : enLista(codigos_.listas.ListaCodigosObs, AllTrim(valor));
  // Works on a copy because replace changes the string in place. With "X" the group's text becomes
  // "X: Código de Calificación NO válido"; the pending text has no "%1" and stays as it is.
  if (!valido) throw data::ValidationError(QString(tipo_.mensajeNoValido).replace("%1", valor));
}

void RejillaNotas::ValidarTipo2(Field& campo) const {
  const QString valor = AllTrim(campo.asString());
  if (valor.isEmpty()) return;
  const QString n = campo.name().toUpper();
  // The start of the field name picks the list: OBS2 goes to the observation codes, COM1 to the
  // comments, PROM to the promotions, and what remains, CONS, to the advice codes.
  const QStringList& lista = n.startsWith(QLatin1String("OBS"))   ? codigos_.listas.ListaCodigosObs
                             : n.startsWith(QLatin1String("COM")) ? codigos_.comentarios
                             : n == QLatin1String("PROM")         ? codigos_.promociones
                                                                  : codigos_.consejos;
  if (!enLista(lista, valor))
    throw data::ValidationError(n + QStringLiteral(": Código de Calificación NO válido"));
}

// Affects display only. Fixed columns, observations and general fields show the stored text
// unchanged.
QString RejillaNotas::MostrarNotaMover(const QString& campo, const QString& valor) const {
  if (columnaNota() == 0 || !asignaturas_.contains(campo)) return valor;
  return TextoNota(codigos_.listas, columnaNota(), valor);
}

// The tests run from the strongest reason to the weakest and most return at once, so a failing
// grade turns red only in a column the teacher may change, for a subject the pupil takes and, in
// the extraordinary evaluation, has not passed already.
ColorRejilla RejillaNotas::ColorDe(const QString& campo, const QString& valor,
                                   const AlumnoRejilla& alumno, bool resaltada) const {
  ColorRejilla c;
  if (seleccion_.tipoContenido == kContenidoGeneral) {
    c.textoRojo = campo.compare(QLatin1String("PROM"), Qt::CaseInsensitive) == 0 &&
                  AllTrim(valor) == QLatin1String("N");
    c.fondoBoton = soloLectura_;
    return c;
  }
  // ASIGEXENT holds whole 4-character codes, each followed by a comma: "MA" is not in "MAT ,".
  if (tipo_.conExentas && alumno.exentas.contains(PadR(campo, 4) + QLatin1Char(',')))
    c.fondoBoton = true;
  if (!asignaturas_.contains(campo)) return c;
  // A grid that takes nothing looks as a locked column does, every cell of it.
  if (soloLectura_) c.fondoBoton = true;
  if (!Autorizada(campo)) {
    c.fondoBoton = true;
    return c;
  }
  if (!AsigEnCadena(campo, alumno.asignaturas)) {
    c.fondoBoton = true;
    c.textoGris = true;
    return c;
  }
  if (seleccion_.extraordinaria() && AsigEnCadena(campo, alumno.aprobadas)) {
    c.textoGris = true;
    // The current cell does not get the locked background here, only the grey text; in a read-only
    // grid it has that background already.
    if (!resaltada) c.fondoBoton = true;
    return c;
  }
  if (columnaNota() > 0) c.textoRojo = codigos_.listas.escala(columnaNota()).suspende(valor);
  return c;
}

// Call it after Crear, since it binds the dataset open at that moment. The text and style
// functions given to the grid capture this object, which must outlive their use.
void RejillaNotas::Enlazar(ui::DbGrid& rejilla) const {
  using ui::GridColumn;
  rejilla.setDataset(temporal_.get());
  QList<GridColumn> columnas = {
      {.field = kNombre, .title = QStringLiteral("Nombre"), .width = 32, .readOnly = true},
      {.field = tipo_.campoInfo, .title = tipo_.tituloInfo, .width = 4, .readOnly = true}};
  if (seleccion_.tipoContenido == kContenidoGeneral) {
    auto lista = [](const QStringList& codigos) {
      QList<QPair<QString, QString>> l;
      // Each code is paired with itself, as ("N", "N"), except the blank entry, which becomes ("
      // ", "").
      for (const QString& c : codigos) l << qMakePair(c, c == QLatin1String(" ") ? QString() : c);
      return l;
    };
    for (const CampoGeneral& c : kGenerales) {
      const QString campo = QString::fromLatin1(c.temporal);
      GridColumn col{.field = campo,
                     .title = QString::fromUtf8(c.titulo),
                     .readOnly = soloLectura_,
                     .readOnlyReason = motivo_,
                     .refusal = campo + QStringLiteral(": Código de Calificación NO válido")};
      if (campo == QLatin1String("PROM") || campo == QLatin1String("CONS")) {
        col.width = 9;
        col.editor = GridColumn::Editor::PickList;
        col.pickList =
            lista(campo == QLatin1String("PROM") ? codigos_.promociones : codigos_.consejos);
      } else {
        col.width = 6;
        col.mask = QStringLiteral("[@][@][@]");
      }
      columnas << col;
    }
  } else {
    const bool obs = seleccion_.tipoContenido == kContenidoObs;
    // The reason for the whole grid goes before the teacher's; a read-only grid without a reason
    // leaves authorised columns with an empty one.
    for (const QString& a : asignaturas_)
      columnas << GridColumn{.field = a,
                             .title = a,
                             .width = tipo_.anchoColumna,
                             .readOnly = soloLectura_ || !Autorizada(a),
                             .readOnlyReason = !motivo_.isEmpty() ? motivo_
                                               : Autorizada(a)    ? QString()
                                                                  : kNoAutorizadoEditar,
                             .upperCase = !obs,
                             .mask = obs ? QStringLiteral("[@][@][@]") : QStringLiteral("[!]"),
                             .refusal = tipo_.mensajeNoValido};
  }
  rejilla.setColumns(columnas);
  // Counts the name and the info column, which must therefore stay first in the list.
  rejilla.setFixedColumns(2);
  const ui::DbGrid* g = &rejilla;
  rejilla.setCellText([this](const ui::GridRow&, const GridColumn& col, const QString& t) {
    return MostrarNotaMover(col.field, t);
  });
  rejilla.setCellStyle([this, g](const ui::GridRow& fila, const GridColumn& col,
                                 ui::CellStyle& estilo) {
    if (col.field == kNombre || col.field == tipo_.campoInfo) return;
    // Trimmed because the field is 6 wide, while the index uses EXPED as the form gave it.
    const AlumnoRejilla* a = alumnoDeFila(AllTrim(fila.value(kExped).toString()));
    if (!a) return;
    // Highlighted means the one current cell, not its whole row.
    const bool resaltada = fila.isCurrent() && g->currentIndex().column() == g->columnOf(col.field);
    const ColorRejilla c =
        ColorDe(col.field, AllTrim(fila.value(col.field).toString()), *a, resaltada);
    PintaCelda(c, estilo);
    // Applied after PintaCelda so that the grey replaces any text colour set there.
    if (c.textoGris) estilo.foreground = QGuiApplication::palette().color(QPalette::Button);
  });
}

// Harmless when nothing is open. Pointers got from Temporal() end here, while the selection,
// pupils and loaded values stay until the next Crear.
void RejillaNotas::Cerrar() {
  if (temporal_) temporal_->close();
  temporal_.reset();
}

}  // namespace tav::evaluation
