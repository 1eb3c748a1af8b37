/*
 * Loads the tables into memory, chooses and sorts the pupils, and builds a report whose data rows
 * hold nothing but a position in that pupil list. When a label is about to print, the detail
 * band's callback turns the position back into a pupil, lets the form write its texts, and copies
 * them onto the band. PreparaEtiquetas must therefore run before pages are asked for. The grade
 * lookups also collect codes missing from the scale, using a subject and pupil context that is set
 * just around the lookup.
 */
#include "labels/TEtiqBase.h"

#include <algorithm>

#include "common/Accesos.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/Databases.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "labels/PapelesEtiqueta.h"
#include "report/DataSource.h"
#include "report/Layout.h"
#include "report/PreviewWindow.h"

namespace tav::labels {

namespace rp = tav::report;
using common::Clipper::PadR;
using data::TableDataset;

namespace {

// Joins the two halves of the report: informe_.source names it and Paginas supplies the data under
// the same name.
const QString kFuente = QStringLiteral("Alumnos");
// The one column of the data source: the pupil's position in alumnos_, from 0.
const QString kOrden = QStringLiteral("ORDEN_ETIQUETA");

// Removes spaces at the end only; leading ones stay, because in a padded key they are part of the
// position.
QString sinBlancos(const QString& s) {
  qsizetype fin = s.size();
  while (fin > 0 && s.at(fin - 1) == QLatin1Char(' ')) --fin;
  return s.left(fin);
}

// The record numbers of a list separated by commas, each without the blanks around it.
QSet<QString> ListaExpedientes(const QString& lista) {
  // Being a set, it drops repeats, and empty pieces are skipped: "112, 15,,112" gives 112 and 15.
  QSet<QString> out;
  for (const QString& e : lista.split(QLatin1Char(',')))
    if (const QString t = e.trimmed(); !t.isEmpty()) out.insert(t);
  return out;
}

// The fields copied from ALUMNOS. One the table lacks is skipped while reading, so looking it up
// in the pupil gives an empty text.
const QStringList kCamposAlumno = {
    QStringLiteral("EXPED"),     QStringLiteral("TURNO"),     QStringLiteral("NIVEL"),
    QStringLiteral("CURSO"),     QStringLiteral("GRUPO"),     QStringLiteral("APELLIDO1"),
    QStringLiteral("APELLIDO2"), QStringLiteral("NOMBRE"),    QStringLiteral("TTO"),
    QStringLiteral("REGIMEN"),   QStringLiteral("OPCION"),    QStringLiteral("BAJA"),
    QStringLiteral("OFLIB")};

}  // namespace

// Contexto is a copy, but its principal and selection members are references, as are Principal and
// Seleccion here. Both objects must outlive the form.
TEtiqBase::TEtiqBase(const ContextoEtiquetas& contexto, const QString& seccion)
    : QObject(nullptr),  // owned by whoever made it (a unique_ptr), not by the dialog
      Principal(contexto.principal),
      Seleccion(contexto.seleccion),
      Contexto(contexto),
      seccion_(seccion) {}

TEtiqBase::~TEtiqBase() = default;

// The order matters: scale, plan and enrolment tables come before the pupils, because
// ImprimeEtiqueta may need them to judge failures, and the pupils and texts come before
// ColocaElementos. The maps are filled by insertion and never emptied here, so the method is meant
// for one call per form.
void TEtiqBase::PreparaEtiquetas() {
  // The school's own texts (the installation's copy) over the shipped ones.
  textos_ = std::make_unique<common::AjustesPrograma::Lectura>(
      common::AjustesPrograma::de(Principal, common::kTextosIni).lectura());

  // Only the first row of CENTRO is used; with an empty table Centro() gives empty texts.
  if (auto centro = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("CENTRO"));
      centro->first() && !centro->eof())
    for (int i = 0; i < centro->fieldCount(); ++i)
      centro_.insert(centro->field(i)->name(), centro->field(i)->asString().trimmed());
  {
    auto t = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ASIGNOM"),
                             QStringLiteral("COD"));
    for (TableDataset& r : data::walkPrefix(*t, QStringLiteral("COD"), {}))
      asignaturas_.insert(data::text(r, QStringLiteral("COD")),
                          data::text(r, QStringLiteral("ASIGNATURA")));
  }
  {
    // The level's scale, kind 1: NIVTIPCLAV is the level + "1" + the code.
    const QString prefijo = Seleccion.Nivel + QLatin1Char('1');
    auto t = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("NOTAS"),
                             QStringLiteral("NIVTIPCLAV"));
    for (TableDataset& r : data::walkPrefix(*t, QStringLiteral("NIVTIPCLAV"), prefijo)) {
      // Cuts the prefix off the key to leave the bare grade code: with a three-character level the
      // prefix has four characters, and the code starts at the fifth.
      const QString clave = data::text(r, QStringLiteral("NIVTIPCLAV")).mid(prefijo.size());
      escala_.insert(clave, {data::text(r, QStringLiteral("DESCRIPCIO")),
                             r.field(QStringLiteral("APROBADA"))->asBoolean()});
    }
  }
  {
    auto t = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                             QStringLiteral("ORDEN"));
    for (TableDataset& r : data::walkPrefix(*t, QStringLiteral("ORDEN"), {})) {
      AsignaturaPlan a{data::text(r, QStringLiteral("CODASIG")),
                       r.field(QStringLiteral("VER_ACTAS"))->asBoolean(),
                       r.field(QStringLiteral("PUNTUA"))->asBoolean()};
      // The same row goes into two maps: planes_ keeps the ORDEN sequence for Plan(), while
      // planPorClave_ answers for one subject directly. If a key came twice, the last row would
      // win in the second map.
      const QString nivCur = data::text(r, QStringLiteral("NIV_CUR"));
      planes_[nivCur].append(a);
      planPorClave_.insert(nivCur + a.codigo, a);
    }
  }
  {
    auto t = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("MODAL"),
                             QStringLiteral("NIVCUROPC"));
    for (TableDataset& r : data::walkPrefix(*t, QStringLiteral("NIVCUROPC"), {}))
      modalidades_.insert(data::text(r, QStringLiteral("NIVCUROPC")),
                          data::text(r, QStringLiteral("MODALIDAD")));
  }
  // These four stay open as members, since their rows are read pupil by pupil, both while choosing
  // the pupils and while filling the labels.
  alumasg_ = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASG"),
                             QStringLiteral("EXPED"));
  alumnot_ = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOT"),
                             QStringLiteral("EXPEDEVAL"));
  alumasgp_ = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMASGP"),
                              QStringLiteral("EXPED"));
  alumnotp_ = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOTP"),
                              QStringLiteral("EXPEDEVAL"));

  // The pupils of the selection, in the order of shift, level, course, group, surnames and name.
  {
    auto t = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                             QStringLiteral("TNCG"));
    QVector<Alumno> todos;
    const auto leer = [&](TableDataset& r) {
      Alumno a;
      for (const QString& c : kCamposAlumno)
        if (r.findField(c)) a.insert(c, data::text(r, c));
      if (FiltroSeleccion(a)) todos.append(a);
    };
    // With shift and group given, the index is walked on the joined key instead of reading the
    // whole table. Either way the rows go through FiltroSeleccion, which checks the remaining
    // conditions.
    if (!Seleccion.Turno.isEmpty() && !Seleccion.Grupo.isEmpty())
      for (TableDataset& r :
           data::walk(*t, QStringLiteral("TNCG"),
                      Seleccion.Turno + Seleccion.Nivel + Seleccion.Curso + Seleccion.Grupo))
        leer(r);
    else
      for (TableDataset& r : data::walkPrefix(*t, QStringLiteral("TNCG"), {})) leer(r);
    const QStringList orden = {QStringLiteral("TURNO"),     QStringLiteral("NIVEL"),
                               QStringLiteral("CURSO"),     QStringLiteral("GRUPO"),
                               QStringLiteral("APELLIDO1"), QStringLiteral("APELLIDO2"),
                               QStringLiteral("NOMBRE")};
    // Compares field by field and stops at the first difference. The stable sort leaves pupils
    // equal in all seven fields in the order the table gave them.
    std::stable_sort(todos.begin(), todos.end(), [&](const Alumno& a, const Alumno& b) {
      for (const QString& c : orden)
        if (const int d = QString::compare(a.value(c), b.value(c)); d != 0) return d < 0;
      return false;
    });
    // Done after sorting, so that alumnos_ has its final order: the report refers to pupils by
    // their position in it.
    for (const Alumno& a : todos)
      if (ImprimeEtiqueta(a)) alumnos_.append(a);
  }

  // The report: one detail band per label, the page as the selection asks.
  informe_ = rp::Report{};
  informe_.name = seccion_;
  informe_.source = kFuente;
  informe_.font = rp::FontSpec{QStringLiteral("Arial"), 10};
  rp::PageSetup& pagina = informe_.page;
  const auto& papeles = PapelesEtiqueta();
  // Keeps the stored item inside the list: -1 becomes 0, and a number past the end becomes the
  // last item.
  const int papel = std::clamp(Seleccion.PaperSize, 0, int(papeles.size()) - 1);
  pagina.paper = rp::PaperSize::Custom;
  if (papel == kPapelPersonalizado) {
    pagina.customWidth = Seleccion.Ancho;
    pagina.customHeight = Seleccion.Alto;
  } else {
    pagina.customWidth = papeles[papel].ancho;
    pagina.customHeight = papeles[papel].alto;
  }
  pagina.orientation =
      Seleccion.Orientacion == 1 ? rp::Orientation::Landscape : rp::Orientation::Portrait;
  pagina.margins = {Seleccion.MargenIzq, Seleccion.MargenSup, Seleccion.MargenDer,
                    Seleccion.MargenInf};
  rp::Band banda(rp::BandKind::Detail, 170);
  banda.columns.count = std::max(1, Seleccion.Columnas);
  banda.columns.spacing = 5;
  // Position 1 skips nothing; position 4 leaves three places blank. Zero or a negative position
  // counts as 1.
  banda.columns.skip = std::max(0, Seleccion.Posicion - 1);
  // The callback captures this, so the form must still exist whenever its report, or a copy of it,
  // is laid out.
  banda.beforePrint = [this](rp::BandEvent& e) {
    const int n = e.source ? e.source->value(kOrden).toInt() : -1;
    if (n < 0 || n >= alumnos_.size()) return;
    // Emptied first, or a text written for the previous pupil would be copied onto this label when
    // the form leaves that element alone.
    rellenos_.clear();
    RellenaEtiqueta(alumnos_[n]);
    for (auto it = rellenos_.cbegin(); it != rellenos_.cend(); ++it)
      e.band.elements[it.key()].text = it.value();
  };
  informe_.detail = std::move(banda);
  // ColocaElementos starts from these defaults; whatever it changes lasts for the texts placed
  // afterwards.
  TamanoLetra = 10;
  AjusteLinea = false;
  marco_ = {};
  ColocaElementos();
  // Set last, so an exception in an earlier step leaves HayInforme() false.
  construido_ = true;
}

// The handle is the element's index in the detail band, 0 for the first one placed. Elements must
// not be removed or reordered later, or Rellena would write into another one.
int TEtiqBase::PonEtiqueta(const QString& texto, int alinea, double izquierda, double arriba,
                           double ancho, double alto, bool estira) {
  rp::Element e = rp::Element::label(texto, QRectF(izquierda, arriba, ancho, alto));
  e.font = rp::FontSpec{QStringLiteral("Arial"), TamanoLetra};
  e.align = alinea == kCentro    ? rp::HAlign::Center
            : alinea == kDerecha ? rp::HAlign::Right
                                 : rp::HAlign::Left;
  e.frame = marco_;
  e.stretch = estira;
  e.wordWrap = AjusteLinea;
  e.clip = true;
  informe_.detail->add(e);
  return int(informe_.detail->elements.size()) - 1;
}

// Replaces the previous sides rather than adding to them: "TB" followed by "L" leaves only the
// left side, and an empty text removes the frame. Letters must be upper case.
void TEtiqBase::Lineas(const char* lados) {
  const QString l = QString::fromLatin1(lados);
  marco_ = {};
  marco_.top = l.contains(QLatin1Char('T'));
  marco_.bottom = l.contains(QLatin1Char('B'));
  marco_.left = l.contains(QLatin1Char('L'));
  marco_.right = l.contains(QLatin1Char('R'));
}

// Only notes the text; the band's callback copies it afterwards. A second call for the same handle
// replaces the first.
void TEtiqBase::Rellena(int handle, const QString& texto) { rellenos_.insert(handle, texto); }

// Adds one row per pupil with its index alone; the callback looks the rest up.
rp::Document TEtiqBase::Paginas() {
  rp::MemoryDataSource fuente({kOrden});
  for (int i = 0; i < alumnos_.size(); ++i) fuente.addRow({i});
  return rp::layoutReport(informe_, {{kFuente, &fuente}});
}

// Without a parent the preview gets an empty title.
void TEtiqBase::VistaPrevia(QWidget* padre) {
  rp::showPreview(Paginas(), padre ? padre->window()->windowTitle() : QString(), padre);
}

// Lays the pages out anew instead of reusing those of a preview.
void TEtiqBase::Imprimir(QWidget* padre) {
  const rp::Document paginas = Paginas();
  Principal.Servicios().ImprimirDocumento(paginas, padre);
}

// Sorted because a hash set has no fixed order.
QStringList TEtiqBase::NotasDesconocidas() const {
  QStringList out(desconocidas_.cbegin(), desconocidas_.cend());
  out.sort();
  return out;
}

QString TEtiqBase::TextoEtiqueta(const QString& clave) const {
  return TextoDeSeccion(seccion_, clave);
}

// The key is noted before the lookup, so missing texts are recorded too. Before PreparaEtiquetas
// has loaded the texts the result is empty.
QString TEtiqBase::TextoDeSeccion(const QString& seccion, const QString& clave) const {
  pedidas_.insert((seccion + QLatin1Char('/') + clave).toUpper());
  return textos_ ? textos_->readString(seccion, clave) : QString();
}

// An unknown code comes back as itself, so the label still shows something for the subject.
QString TEtiqBase::NombreAsignatura(const QString& codigo) const {
  return asignaturas_.value(codigo, codigo);
}

QString TEtiqBase::DescripcionNota(const QString& nota) const {
  auto it = escala_.constFind(nota);
  if (it != escala_.cend()) return it->descripcion;
  recordarDesconocida(nota);
  return nota;
}

// An unknown code is recorded here only while a caller has set contextoNota_.
bool TEtiqBase::NotaAprobada(const QString& nota) const {
  auto it = escala_.constFind(nota);
  if (it != escala_.cend()) return it->aprobada;
  // A form asking after it has printed the grade (TextoNota) has had it named already.
  if (!contextoNota_.isEmpty()) recordarDesconocida(nota);
  return true;
}

// Grade "NP" read for subject "MAT" of pupil 112 is kept as "NP (MAT, 112)"; without a context, as
// "NP". An empty grade is not recorded.
void TEtiqBase::recordarDesconocida(const QString& nota) const {
  if (nota.isEmpty()) return;
  desconocidas_.insert(contextoNota_.isEmpty()
                           ? nota
                           : QStringLiteral("%1 (%2)").arg(nota, contextoNota_));
}

// A subject absent from the plan counts as shown; only a plan row with VER_ACTAS off hides it.
// PuntuaAsignatura follows the same rule with PUNTUA.
bool TEtiqBase::VerEnActas(const QString& nivelCurso, const QString& asig) const {
  auto it = planPorClave_.constFind(nivelCurso + asig);
  return it == planPorClave_.cend() || it->verActas;
}

bool TEtiqBase::PuntuaAsignatura(const QString& nivelCurso, const QString& asig) const {
  auto it = planPorClave_.constFind(nivelCurso + asig);
  return it == planPorClave_.cend() || it->puntua;
}

// An empty choice accepts any value; a given one must match exactly, upper and lower case
// included. The record numbers are compared without surrounding blanks.
bool TEtiqBase::FiltroSeleccion(const Alumno& a) const {
  const std::pair<const QString*, const char*> campos[] = {
      {&Seleccion.Turno, "TURNO"},         {&Seleccion.Nivel, "NIVEL"},
      {&Seleccion.Curso, "CURSO"},         {&Seleccion.Grupo, "GRUPO"},
      {&Seleccion.Apellido1, "APELLIDO1"}, {&Seleccion.Apellido2, "APELLIDO2"},
      {&Seleccion.Nombre, "NOMBRE"}};
  for (const auto& [valor, campo] : campos)
    if (!valor->isEmpty() && *valor != a.value(QString::fromLatin1(campo))) return false;
  if (!Seleccion.Expedientes.trimmed().isEmpty() &&
      !ListaExpedientes(Seleccion.Expedientes).contains(a.value(QStringLiteral("EXPED")).trimmed()))
    return false;
  if (!a.value(QStringLiteral("BAJA")).trimmed().isEmpty()) return false;
  return common::GrupoPermitido(Principal, a.value(QStringLiteral("TURNO")),
                                a.value(QStringLiteral("NIVEL")), a.value(QStringLiteral("CURSO")),
                                a.value(QStringLiteral("GRUPO")));
}

// Choice 0 returns before any grade is read. Any value other than 0 and 1 acts as 2.
bool TEtiqBase::FiltroAprobados(const Alumno& a) const {
  if (Seleccion.Imprimir == 0) return true;
  const bool suspenso = TieneSuspensos(a);
  return Seleccion.Imprimir == 1 ? !suspenso : suspenso;
}

// Stops at the first failure found. With no June evaluation chosen, Nota returns null throughout
// and nobody has failed: choice 1 then keeps every pupil and choice 2 none.
bool TEtiqBase::TieneSuspensos(const Alumno& a) const {
  const QString exped = a.value(QStringLiteral("EXPED"));
  const QString nivel = a.value(QStringLiteral("NIVEL"));
  // A missing row is null and does not count as a failure. The context is cleared straight after
  // the check, so a later unknown code is not attributed to this subject and pupil.
  const auto suspende = [&](const QString& asig, bool pendiente) {
    const QString nota = Nota(exped, Seleccion.EvalJunio, asig, pendiente);
    contextoNota_ = asig + QStringLiteral(", ") + exped;
    const bool aprobada = nota.isNull() || NotaAprobada(nota);
    contextoNota_.clear();
    return !aprobada;
  };
  const QString nivelCurso = nivel + a.value(QStringLiteral("CURSO"));
  for (const Matricula& m : Asignaturas(exped))
    if (VerEnActas(nivelCurso, m.asig) && PuntuaAsignatura(nivelCurso, m.asig) && !m.anulada &&
        m.exenta.isEmpty() && suspende(m.asig, false))
      return true;
  // A pending subject is looked up in the plan of the course it comes from, with the pupil's
  // present level: one pending from course 2 uses level + "2" even if the pupil is now in course
  // 3.
  if (PendientesEnFiltro())
    for (const Matricula& m : Pendientes(exped))
      if (VerEnActas(nivel + m.curso, m.asig) && PuntuaAsignatura(nivel + m.curso, m.asig) &&
          !m.anulada && suspende(m.asig, true))
        return true;
  return false;
}

QVector<Matricula> TEtiqBase::Asignaturas(const QString& exped) const {
  QVector<Matricula> out;
  for (TableDataset& r : data::walk(*alumasg_, QStringLiteral("EXPED"), exped))
    out.append({data::text(r, QStringLiteral("ASIG")), data::text(r, QStringLiteral("TIPO")),
                data::text(r, QStringLiteral("EXENTA")), {},
                r.field(QStringLiteral("ANULADA"))->asBoolean()});
  return out;
}

QVector<Matricula> TEtiqBase::Pendientes(const QString& exped) const {
  QVector<Matricula> out;
  for (TableDataset& r : data::walk(*alumasgp_, QStringLiteral("EXPED"), exped)) {
    Matricula m{data::text(r, QStringLiteral("ASIG")), {}, {},
                data::text(r, QStringLiteral("CURSO")),
                r.field(QStringLiteral("ANULADA"))->asBoolean()};
    // The field is read only if the table has it; otherwise exenta stays empty.
    if (r.findField(QStringLiteral("EXENTA"))) m.exenta = data::text(r, QStringLiteral("EXENTA"));
    out.append(m);
  }
  return out;
}

QVector<AsignaturaPlan> TEtiqBase::Plan(const QString& nivelCurso) const {
  return planes_.value(nivelCurso);
}

// Returns null for no evaluation or no row, and an empty but non-null text for a row without a
// grade, so callers can tell the two apart.
QString TEtiqBase::Nota(const QString& exped, const QString& eval, const QString& asig,
                        bool pendiente) const {
  if (eval.trimmed().isEmpty()) return {};
  // The record number fills six places and the evaluation three, then the blanks at the end go:
  // "112" and "1" give "112", three spaces and "1".
  const QString clave = sinBlancos(PadR(exped, 6) + PadR(eval, 3));
  TableDataset& t = pendiente ? *alumnotp_ : *alumnot_;
  for (TableDataset& r : data::walk(t, QStringLiteral("EXPEDEVAL"), clave))
    if (data::text(r, QStringLiteral("ASIG")) == asig) {
      const QString nota = data::text(r, QStringLiteral("NOT1"));
      return nota.isNull() ? QStringLiteral("") : nota;
    }
  return {};
}

// Both results of Nota without a grade, null and empty, print as nothing. The context is set
// around DescripcionNota so that an unknown code is recorded with its subject and pupil.
QString TEtiqBase::TextoNota(const QString& exped, const QString& eval, const QString& asig,
                             bool pendiente) const {
  const QString nota = Nota(exped, eval, asig, pendiente);
  if (nota.isEmpty()) return {};
  contextoNota_ = asig + QStringLiteral(", ") + exped;
  const QString texto = DescripcionNota(nota);
  contextoNota_.clear();
  return texto;
}

// The pointer leads into filas: it is valid only while that vector exists unchanged, so keep the
// list in a variable rather than passing a temporary. With repeated subjects the first row is
// returned.
const Matricula* TEtiqBase::MatriculaDe(const QVector<Matricula>& filas,
                                        const QString& asig) const {
  for (const Matricula& m : filas)
    if (m.asig == asig) return &m;
  return nullptr;
}

QString TEtiqBase::Modalidad(const QString& nivCurOpc) const {
  return modalidades_.value(nivCurOpc);
}

}  // namespace tav::labels
