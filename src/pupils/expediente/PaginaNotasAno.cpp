/*
 * Builds the tab where a pupil's grades of one school year are looked at, corrected and sent to
 * print. Choosing a year and pressing the view button reads that year through LeerNotasAno, copies
 * the result into four scratch tables in the terminal's folder, and shows those tables in bound
 * edits, grids and check boxes. The free functions at the top turn variant, stage, course and
 * repetition into a template name, a course description and the captions of six decision boxes.
 * The scratch tables must be closed before they are recreated or filled and reopened afterwards,
 * so the methods follow a close, create, fill, open cycle. Printing posts the pending edits and
 * launches the template chosen when the year was loaded.
 */
#include "pupils/expediente/PaginaNotasAno.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/DocIni.h"
#include "common/TableSchema.h"
#include "core/Text.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbChoice.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/Guard.h"
#include "ui/MessageBox.h"

namespace tav::pupils {

using common::Clipper::AllTrim;
using dbf::FieldDef;

namespace {

using tav::core::u;

// The stage of a level code and the word its templates carry.
struct Estudio {
  common::Estudio clave;
  EtapaLibro etapa;
};
// EtapaDeNivel walks these rows from the top and takes the first match, so when two studies are
// configured with the same code the earlier row wins. The four Bachillerato studies share one
// stage, and with it one set of templates and rules.
const Estudio kEstudios[] = {
    {common::Estudio::Infantil, EtapaLibro::Infantil}, {common::Estudio::Primaria, EtapaLibro::Primaria},
    {common::Estudio::ESO, EtapaLibro::ESO},           {common::Estudio::BUP, EtapaLibro::BUP},
    {common::Estudio::COU, EtapaLibro::COU},           {common::Estudio::BachCN, EtapaLibro::Bach},
    {common::Estudio::BachCS, EtapaLibro::Bach},       {common::Estudio::BachAR, EtapaLibro::Bach},
    {common::Estudio::BachTE, EtapaLibro::Bach},       {common::Estudio::GarantiaSocial, EtapaLibro::GS},
    {common::Estudio::FP1, EtapaLibro::FP1},           {common::Estudio::FP2, EtapaLibro::FP2},
    {common::Estudio::CFSUP, EtapaLibro::CFS},         {common::Estudio::CFMED, EtapaLibro::CFM},
};

// COU and Ninguna give an empty word, which PlantillaNotas takes as the sign to leave course,
// repetition and history out of the template name. The letter case matters to whoever compares the
// names: Infantil and Primaria are mixed case, the rest capitals.
QString PalabraEtapa(EtapaLibro e) {
  switch (e) {
    case EtapaLibro::Infantil: return u("Inf");
    case EtapaLibro::Primaria: return u("Pri");
    case EtapaLibro::ESO: return u("ESO");
    case EtapaLibro::BUP: return u("BUP");
    case EtapaLibro::Bach: return u("BAC");
    case EtapaLibro::GS: return u("GS");
    case EtapaLibro::FP1: return u("FP1");
    case EtapaLibro::FP2: return u("FP2");
    case EtapaLibro::CFS: return u("CFS");
    case EtapaLibro::CFM: return u("CFM");
    case EtapaLibro::COU:
    case EtapaLibro::Ninguna: break;
  }
  return {};
}

// Indexed with course minus one, so a limit passed to the ordinal lambda in DescripcionCurso must
// not exceed these four entries.
const char* const kOrdinal[] = {"PRIMER CURSO", "SEGUNDO CURSO", "TERCER CURSO", "CUARTO CURSO"};
// Two courses share each entry through (n - 1) / 2: courses 1 and 2 give index 0, 3 and 4 give 1,
// 5 and 6 give 2.
const char* const kCiclos[] = {"PRIMER CICLO DE LA EDUCACIÓN PRIMARIA",
                               "SEGUNDO CICLO DE LA EDUCACIÓN PRIMARIA",
                               "TERCER CICLO DE LA EDUCACIÓN PRIMARIA"};

// ---- the decision boxes: rules applied in order, each on the boxes it names.
enum Caja { OPromo, EPromo, ERepite, Div1, Div2, Certif };

// The facts a rule may test, gathered by Decisiones from its parameters. The level text in nivel
// goes into captions as it stands and is not used to choose a rule; the stage in e does that.
struct Curso {
  VarianteLibro v;
  EtapaLibro e;
  int n;
  bool repite;
  QString nivel;
  bool eso() const { return e == EtapaLibro::ESO; }
  bool primaria() const { return e == EtapaLibro::Primaria; }
  // With n = 2 and nivel "ESO" this gives "3º de ESO". It does not check that the next course
  // exists, so the rules that use it are limited to n < 4.
  QString siguiente() const { return QStringLiteral("%1º de %2").arg(n + 1).arg(nivel); }
  QString este() const { return QStringLiteral("%1º de %2").arg(n).arg(nivel); }
};

// A change of one box: a caption (empty: unchanged) and whether it is shown (-1: unchanged).
struct Cambio {
  Caja caja;
  // An empty function leaves the caption set by an earlier rule; a function that returns an empty
  // string would clear it instead.
  std::function<QString(const Curso&)> texto;
  int visible = -1;
};
// The text is converted once, when the rule table is built, and the returned function ignores the
// course it is given.
std::function<QString(const Curso&)> fijo(const char* s) {
  return [t = u(s)](const Curso&) { return t; };
}
// A std::function without a target tests as false, which is how Decisiones knows that it must keep
// the caption and look only at the visibility.
const std::function<QString(const Curso&)> kIgual;

// When cuando holds, the whole list of changes is applied; boxes not named in it keep what earlier
// rules gave them.
struct Regla {
  std::function<bool(const Curso&)> cuando;
  QVector<Cambio> cambios;
};

constexpr int kMostrar = 1, kOcultar = 0;
bool Madrid(const Curso& c) { return c.v == VarianteLibro::Madrid; }
bool Cantabria(const Curso& c) { return c.v == VarianteLibro::Cantabria; }
bool Generica(const Curso& c) { return c.v == VarianteLibro::Generica; }
bool NoGenerica(const Curso& c) { return !Generica(c); }

// Order is part of the meaning: all matching rules apply and a later one overwrites an earlier
// one. The first rule of each family (Madrid with Cantabria, and the generic one) sets the
// visibility of all six boxes, so the narrower rules after it need to state only differences. A
// new rule must therefore come after the general ones it refines. The table is built on the first
// call and shared from then on.
const QVector<Regla>& Reglas() {
  static const QVector<Regla> reglas = {
      // Madrid and Cantabria.
      {NoGenerica,
       {{OPromo, fijo("Promoción a "), kMostrar},
        {EPromo, fijo("Promoción a "), kMostrar},
        {ERepite, fijo("Repetición de "), kMostrar},
        {Div1, fijo("Incorporación a un Programa de Diversificación Curricular"), kMostrar},
        {Div2, fijo("Incorporación al segundo año del Programa de diversificación c."), kMostrar},
        {Certif, fijo("Incorporación a un Programa de cualificación profesional inicial"), kMostrar}}},
      {[](const Curso& c) { return NoGenerica(c) && !c.primaria() && c.n < 4; },
       {{OPromo, [](const Curso& c) { return u("Promoción a ") + c.siguiente(); }},
        {EPromo, [](const Curso& c) { return u("Promoción a ") + c.siguiente(); }},
        {ERepite, [](const Curso& c) { return u("Repetición de ") + c.este(); }}}},
      {[](const Curso& c) { return NoGenerica(c) && !c.primaria() && c.n < 4 && c.e == EtapaLibro::Bach; },
       {{Div1, kIgual, kOcultar}, {Div2, kIgual, kOcultar}, {Certif, kIgual, kOcultar}}},
      {[](const Curso& c) { return NoGenerica(c) && c.n > 1 && c.n < 4 && c.e == EtapaLibro::Bach; },
       {{OPromo, kIgual, kOcultar}, {EPromo, kIgual, kOcultar}}},
      {[](const Curso& c) { return NoGenerica(c) && c.n == 1 && c.eso(); },
       {{Div1, kIgual, kOcultar}, {Div2, kIgual, kOcultar}, {Certif, kIgual, kOcultar}}},
      {[](const Curso& c) { return NoGenerica(c) && c.n == 1 && c.eso() && c.repite; },
       {{ERepite, kIgual, kOcultar}}},
      {[](const Curso& c) { return NoGenerica(c) && c.n == 2 && c.eso(); }, {{Div2, kIgual, kOcultar}}},
      {[](const Curso& c) { return NoGenerica(c) && c.n == 2 && c.eso() && c.repite; },
       {{ERepite, kIgual, kOcultar}}},
      {[](const Curso& c) { return NoGenerica(c) && c.n == 3 && c.repite; }, {{ERepite, kIgual, kOcultar}}},
      {[](const Curso& c) { return NoGenerica(c) && !c.primaria() && c.n == 4; },
       {{OPromo, fijo("Propuesta para la obtención del título de Graduado en ESO")},
        {EPromo, fijo("Propuesta para la obtención del título de Graduado en ESO")},
        {ERepite, [](const Curso& c) { return u("Repetición de 4º de ") + c.nivel; }},
        {Div1, fijo("Incorporación al segundo año del Programa de diversificación curricular")},
        {Div2, fijo("Incorporación a un programa de cualificación profesional inicial")},
        {Certif, fijo("Certificado de escolaridad")}}},
      {[](const Curso& c) { return NoGenerica(c) && !c.primaria() && c.n == 4 && c.repite; },
       {{ERepite, fijo("Segunda repetición de cuarto curso")}}},
      // Cantabria's own captions.
      {[](const Curso& c) { return Cantabria(c) && c.n == 2 && c.eso(); },
       {{Div1, fijo("Propuesta de acceso Programa de diversificación")},
        {Certif, fijo("Propuesta acceso PCPI")}}},
      {[](const Curso& c) { return Cantabria(c) && c.n == 3; },
       {{Div2, kIgual, kOcultar},
        {Div1, fijo("Propuesta de acceso Programa de diversificación")},
        {Certif, fijo("Propuesta acceso PCPI")}}},
      {[](const Curso& c) { return Cantabria(c) && c.n == 4; },
       {{Div1, fijo("Acceso Programa de diversificación")},
        {Div2, fijo("Acceso PCPI")},
        {Certif, fijo("Certificado de Escolaridad")}}},
      // Madrid's Primaria.
      {[](const Curso& c) { return Madrid(c) && c.primaria(); }, {{OPromo, kIgual, kOcultar}}},
      {[](const Curso& c) { return Madrid(c) && c.primaria() && c.n <= 2; },
       {{EPromo, fijo("Supera los requisitos de promoción y promociona al 2º ciclo.")},
        {ERepite, fijo("No supera los requisitos de promoción y promociona al 2º ciclo."), kMostrar},
        {Div1, fijo("Permanencia de un año más en el 1er ciclo*."), kMostrar},
        {Div2, kIgual, kOcultar},
        {Certif, kIgual, kOcultar}}},
      {[](const Curso& c) { return Madrid(c) && c.primaria() && c.n <= 2 && c.repite; },
       {{Div1, fijo("Promociona a E.S.O.")},
        {Div2, fijo("Promociona al 2º ciclo por imposibilidad de permanencia un año más en el ciclo."), kMostrar},
        {Certif, fijo("Promociona a E.S.O. por imposibilidad de permanencia un año más en la etapa."), kMostrar}}},
      {[](const Curso& c) { return Madrid(c) && c.primaria() && (c.n == 3 || c.n == 4); },
       {{EPromo, fijo("Supera los requisitos de promoción y promociona al 3er ciclo.")},
        {ERepite, fijo("No supera los requisitos de promoción y promociona al 3r ciclo."), kMostrar},
        {Div1, fijo("Permanencia de un año más en el 2º ciclo*."), kMostrar},
        {Div2, fijo("Promociona al 3er ciclo por imposibilidad de permanencia un año más en el ciclo."), kMostrar},
        {Certif, kIgual, kOcultar}}},
      {[](const Curso& c) { return Madrid(c) && c.primaria() && (c.n == 3 || c.n == 4) && c.repite; },
       {{Div1, fijo("Promociona a E.S.O.")},
        {Certif, fijo("Promociona a E.S.O. por imposibilidad de permanencia un año más en la etapa."), kMostrar}}},
      {[](const Curso& c) { return Madrid(c) && c.primaria() && (c.n == 5 || c.n == 6); },
       {{EPromo, fijo("Supera los requisitos de promoción y promociona a E.S.O.")},
        {ERepite, fijo("No supera los requisitos de promoción y promociona a E.S.O."), kMostrar},
        {Div1, fijo("Permanencia de un año más en el 3er ciclo*."), kMostrar},
        {Div2, fijo("Promociona a E.S.O. por imposibilidad de permanencia un año más en la etapa."), kMostrar},
        {Certif, kIgual, kOcultar}}},
      {[](const Curso& c) { return Madrid(c) && c.primaria() && (c.n == 5 || c.n == 6) && c.repite; },
       {{Div1, fijo("Promociona a E.S.O.")},
        {Div2, kIgual, kOcultar},
        {Certif, fijo("Promociona a E.S.O. por imposibilidad de permanencia un año más en la etapa."), kMostrar}}},
      // The generic variant: two promotions, the repeat box and one programme box.
      {Generica,
       {{OPromo, fijo("Promoción a "), kMostrar},
        {EPromo, fijo("Promoción a "), kMostrar},
        {ERepite, fijo("Repetición de "), kMostrar},
        {Div1, fijo("Incorporación a un Programa de Diversificación Curricular de un año"), kOcultar},
        {Div2, kIgual, kOcultar},
        {Certif, kIgual, kOcultar}}},
      {[](const Curso& c) { return Generica(c) && c.n < 4; },
       {{OPromo, [](const Curso& c) { return u("Promoción a ") + c.siguiente(); }},
        {EPromo, [](const Curso& c) { return u("Promoción a ") + c.siguiente(); }},
        {ERepite, [](const Curso& c) { return u("Repetición de ") + c.este(); }}}},
      {[](const Curso& c) { return Generica(c) && c.n > 1 && c.n < 4 && c.e == EtapaLibro::Bach; },
       {{OPromo, kIgual, kOcultar}, {EPromo, kIgual, kOcultar}}},
      {[](const Curso& c) { return Generica(c) && c.n < 4 && c.eso() && c.repite; },
       {{ERepite, [](const Curso& c) {
          // For a generic ESO pupil who is already repeating below fourth, the box bound to
          // EREPITE offers promotion with support instead of another repetition. In course 2 with
          // level "ESO" the caption is "Promoción a 3º de ESO con medidas de refuerzo educativo",
          // replacing the "Repetición de 2º de ESO" of an earlier rule.
          return u("Promoción a ") + c.siguiente() + u(" con medidas de refuerzo educativo");
        }}}},
      {[](const Curso& c) { return Generica(c) && c.n == 2 && c.eso() && c.repite; },
       {{Div1, fijo("Incorporación a un Programa de Diversificación Curricular de dos años")}}},
      {[](const Curso& c) { return Generica(c) && c.n == 3 && c.repite; },
       {{Div1, fijo("Incorporación a un Programa de Diversificación Curricular de dos años"), kMostrar}}},
      {[](const Curso& c) { return Generica(c) && c.n == 4; },
       {{OPromo, fijo("Propuesta para la obtención del título de Graduado en Educación Secundaria")},
        {EPromo, fijo("Propuesta para la obtención del título de Graduado en Educación Secundaria")},
        {ERepite, [](const Curso& c) { return u("Repetición de 4º de ") + c.nivel; }}}},
      {[](const Curso& c) { return Generica(c) && c.n == 4 && c.repite; },
       {{Div1, fijo("Incorporación a un Programa de Diversificación Curricular de un año"), kMostrar}}},
  };
  return reglas;
}

// The layout shared by the three subject tables, so that VerBitBtnClick can fill them with one
// lambda. Only the pending table has CURSO, and writes to that field must stay limited to pending
// subjects.
QVector<FieldDef> CamposAsignatura(VarianteLibro v, bool pendientes) {
  QVector<FieldDef> f = {FieldDef::C(u("EXPED"), 6), FieldDef::N(u("ORDEN"), 3),
                         FieldDef::C(u("ABREVASIG"), 4), FieldDef::C(u("NOMASIG"), 40)};
  if (pendientes) f << FieldDef::C(u("CURSO"), 3);
  // The type of this field depends on the variant: text of six characters in Cantabria, logical
  // elsewhere. The value written in VerBitBtnClick and the column mask in MuestraNotas make the
  // same distinction and must change together with it.
  f << (v == VarianteLibro::Cantabria ? FieldDef::C(u("ADAPCURRI"), 6) : FieldDef::L(u("ADAPCURRI")));
  f << FieldDef::C(u("ONOTTEXT"), 30) << FieldDef::C(u("ONOTNUM"), 10)
    << FieldDef::C(u("ENOTTEXT"), 30) << FieldDef::C(u("ENOTNUM"), 10);
  return f;
}

dbf::TagDef Tag(const char* n, const char* e) { return common::makeTag(u(n), u(e), false, false); }

}  // namespace

// The level codes are taken from the configuration in the given data folder, so an old year is
// matched against its own codes. The configured code is trimmed and cut to five characters before
// comparing, the width NIVEL has in TempExpAlum; a level longer than five characters matches
// nothing. An empty level is refused explicitly, because it would otherwise equal the first study
// that has no code configured.
EtapaLibro EtapaDeNivel(const QString& carpetaDatos, const QString& nivel) {
  const common::DocIni doc(carpetaDatos);
  const QString n = AllTrim(nivel);
  for (const Estudio& e : kEstudios)
    if (!n.isEmpty() &&
        AllTrim(doc.estudios(e.clave, common::LectorEstudios::LibroEscolaridad)).left(5) == n)
      return e.etapa;
  return EtapaLibro::Ninguna;
}

// Madrid, ESO, course 2, repeating, with history gives "EXPESO2R_H_M.TLA"; the generic variant in
// Primaria 3 gives "EXPPri3.TLA". A stage without a word keeps just the variant suffix, as in
// "EXP_C.TLA". The history flag has no effect in the generic variant, which VerBitBtnClick does
// not ask about it.
QString PlantillaNotas(VarianteLibro v, EtapaLibro e, int numCurso, bool repite, bool historia) {
  const QString palabra = PalabraEtapa(e);
  QString nombre = u("EXP");
  if (!palabra.isEmpty()) {
    nombre += palabra + QString::number(numCurso) + (repite ? u("R") : QString());
    if (v != VarianteLibro::Generica && historia) nombre += u("_H");
  }
  if (v == VarianteLibro::Cantabria) nombre += u("_C");
  if (v == VarianteLibro::Madrid) nombre += u("_M");
  return nombre + u(".TLA");
}

// Falls back to level and course as stored, joined by a space, when the number has no ordinal for
// the case. Outside Madrid the stage is not looked at: course 2 repeated gives "REPETICIÓN DEL
// SEGUNDO CURSO", while course 5 of Primaria gets the fallback.
QString DescripcionCurso(VarianteLibro v, EtapaLibro e, int n, bool repite, const QString& nivel,
                         const QString& curso) {
  const QString otro = nivel + u(" ") + curso;
  // The argument hasta is the last course of the stage that has an ordinal; it also keeps n - 1
  // inside kOrdinal.
  auto ordinal = [&](int hasta) {
    if (n < 1 || n > hasta) return otro;
    return (repite ? u("REPETICIÓN DEL ") : QString()) + u(kOrdinal[n - 1]);
  };
  // Tested before the stage, so a course without a number gets the fallback text even in Madrid
  // with no matching stage, where the switch would return an empty string.
  if (n == 0) return otro;
  if (v != VarianteLibro::Madrid) return ordinal(4);
  switch (e) {
    case EtapaLibro::Infantil: return ordinal(3);
    // Madrid names the cycle, not the course, and does not mention a repetition: courses 3 and 4
    // both read "SEGUNDO CICLO DE LA EDUCACIÓN PRIMARIA".
    case EtapaLibro::Primaria: return n >= 1 && n <= 6 ? u(kCiclos[(n - 1) / 2]) : otro;
    case EtapaLibro::ESO:
    case EtapaLibro::BUP: return ordinal(4);
    case EtapaLibro::Ninguna: return QString();  // a level of NIVCUR that matches no stage
    // The remaining stages stop at the second course, so a Bachillerato course 3 in Madrid gets
    // level and course instead of an ordinal.
    default: return ordinal(2);
  }
}

// Example for the generic variant, ESO, course 3, repeating, level "ESO". The general rule hides
// Div1 with the one-year text; the rule for n < 4 sets "Repetición de 3º de ESO"; the one for
// repeaters changes that to "Promoción a 4º de ESO con medidas de refuerzo educativo"; the one for
// n == 3 gives Div1 the two-year text and shows it. Div2 and Certif stay hidden.
std::array<Decision, 6> Decisiones(VarianteLibro v, EtapaLibro e, int numCurso, bool repite,
                                   const QString& nivel) {
  std::array<Decision, 6> d;
  const Curso c{v, e, numCurso, repite, nivel};
  for (const Regla& r : Reglas()) {
    if (!r.cuando(c)) continue;
    for (const Cambio& k : r.cambios) {
      // The value of Caja is the index in the result, and MuestraNotas copies the result by
      // position onto the check boxes, so the enum must keep the order of the field list in the
      // constructor.
      if (k.texto) d[std::size_t(k.caja)].texto = k.texto(c);
      if (k.visible >= 0) d[std::size_t(k.caja)].visible = k.visible == kMostrar;
    }
  }
  return d;
}

// ---------------------------------------------------------------- the tab

PaginaNotasAno::PaginaNotasAno(common::ContextoPrincipal& principal, VarianteLibro variante,
                               const QString& Exped, QWidget* parent)
    : QWidget(parent), Principal(principal), variante_(variante), exped_(AllTrim(Exped)) {
  setObjectName(u("PaginaNotasAno"));
  PreguntaHistorial = [this] {
    return ui::confirm(this, u("Informe de Notas para el Historial Académico?"));
  };
  auto* raiz = new QVBoxLayout(this);
  auto* fila = new QHBoxLayout;
  fila->addWidget(new QLabel(u("Año académico:"), this));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(u("ComboBox1"));
  fila->addWidget(ComboBox1);
  NivelLabel = new QLabel(this);
  CursoLabel = new QLabel(this);
  GrupoLabel = new QLabel(this);
  for (auto [titulo, l] : {std::pair{"Nivel:", NivelLabel}, std::pair{"Curso:", CursoLabel},
                           std::pair{"Grupo:", GrupoLabel}}) {
    fila->addWidget(new QLabel(u(titulo), this));
    fila->addWidget(l);
  }
  VerBitBtn = new QPushButton(u("Ver Notas"), this);
  VerBitBtn->setObjectName(u("VerBitBtn"));
  BotonImprimirNotas = new QPushButton(u("Imprimir Notas Expediente"), this);
  BotonImprimirNotas->setObjectName(u("BotonImprimirNotas"));
  fila->addWidget(VerBitBtn);
  fila->addWidget(BotonImprimirNotas);
  fila->addStretch();
  raiz->addLayout(fila);

  Notas = new QWidget(this);
  auto* cuerpo = new QGridLayout(Notas);
  // Tables and datasets must exist before the widgets below, which are bound to the raw pointers
  // alum_, co_, op_ and pen_. AbreTablas creates those objects once and later only closes and
  // reopens them, so the bindings stay valid for the life of the page.
  CrearTablasTemp2();
  AbreTablas();
  auto edit = [&](const char* campo, int ancho) {
    auto* e = new ui::DbEdit(Notas);
    e->setObjectName(u(campo) + u("Edit"));
    e->setField(alum_.get(), u(campo));
    // Widths are given in characters and turned into pixels at 9 each: 40 becomes at most 360.
    e->setMaximumWidth(ancho * 9);
    // BotonImprimirNotasClick commits the edits in this list, so an edit created without this
    // lambda would be left out of that step.
    edits_ << e;
    return e;
  };
  auto* cab = new QHBoxLayout;
  cab->addWidget(new QLabel(u("Curso:"), Notas));
  cab->addWidget(edit("NOMCURSO", 40));
  cab->addWidget(new QLabel(u("Año académico: "), Notas));
  cab->addWidget(edit("ANOACAD", 10));
  cuerpo->addLayout(cab, 0, 0, 1, 2);
  cuerpo->addWidget(new QLabel(u("CALIFICIACIONES OBTENIDAS EN LAS DISTINTAS ÁREAS Y MATERIAS"), Notas),
                    1, 0, 1, 2);
  GridCurso = new ui::DbGrid(Notas);
  GridCurso->setObjectName(u("GridCurso"));
  GridCurso->setDataset(co_.get());
  cuerpo->addWidget(GridCurso, 2, 0, 1, 2);
  OptativasLabel = new QLabel(u("OPTATIVA/S"), Notas);
  cuerpo->addWidget(OptativasLabel, 3, 0);
  GridOptativas = new ui::DbGrid(Notas);
  GridOptativas->setObjectName(u("GridOptativas"));
  GridOptativas->setDataset(op_.get());
  cuerpo->addWidget(GridOptativas, 4, 0);
  PendientesLabel = new QLabel(u("PENDIENTES/S"), Notas);
  cuerpo->addWidget(PendientesLabel, 3, 1);
  GridPendientes = new ui::DbGrid(Notas);
  GridPendientes->setObjectName(u("GridPendientes"));
  GridPendientes->setDataset(pen_.get());
  cuerpo->addWidget(GridPendientes, 4, 1);

  auto* decisiones = new QGridLayout;
  decisiones->addWidget(new QLabel(u("DECISIÓN DE PROMOCIÓN"), Notas), 0, 0, 1, 2);
  decisiones->addWidget(new QLabel(u("ORDINARIA"), Notas), 1, 0);
  extraordinariaLabel_ = new QLabel(u("EXTRAORDINARIA"), Notas);
  decisiones->addWidget(extraordinariaLabel_, 1, 1);
  decisiones->addWidget(new QLabel(u("Fecha de la Sesión de Evaluación:"), Notas), 2, 0);
  decisiones->addWidget(edit("OFECEVAL", 12), 3, 0);
  fechaExtraLabel_ = new QLabel(u("Fecha de la Sesión de Evaluación:"), Notas);
  decisiones->addWidget(fechaExtraLabel_, 2, 1);
  efeceval_ = edit("EFECEVAL", 12);
  decisiones->addWidget(efeceval_, 3, 1);
  // Same order as Caja, since position ties a caption to its field. The last two fields are not in
  // the generic variant's TempExpAlum; its rules keep those two boxes hidden.
  const char* const campos[] = {"OPROMO", "EPROMO", "EREPITE", "EDIVCUR1A", "EDIVCUR2oFP", "EFP_CERTIF"};
  for (int i = 0; i < 6; ++i) {
    Decision[std::size_t(i)] = new ui::DbCheckBox(QString(), Notas);
    Decision[std::size_t(i)]->setObjectName(u(campos[i]));
    Decision[std::size_t(i)]->setField(alum_.get(), u(campos[i]));
    // The ordinary promotion stands alone in the left column at row 4; the other five go down the
    // right column, from row 4 for i = 1 to row 8 for i = 5.
    decisiones->addWidget(Decision[std::size_t(i)], i == 0 ? 4 : 3 + i, i == 0 ? 0 : 1);
  }
  cuerpo->addLayout(decisiones, 5, 0, 1, 2);
  auto* firma = new QHBoxLayout;
  firma->addWidget(edit("LUGAR", 20));
  firma->addWidget(edit("DIA", 4));
  firma->addWidget(new QLabel(u("de"), Notas));
  firma->addWidget(edit("MES", 12));
  firma->addWidget(edit("ANYO", 6));
  firma->addWidget(new QLabel(u("Vº Bº El Director,"), Notas));
  firma->addWidget(new QLabel(u("Fdo:"), Notas));
  firma->addWidget(edit("DIRECTOR", 20));
  firma->addWidget(new QLabel(u("El Secretario,"), Notas));
  firma->addWidget(new QLabel(u("Fdo:"), Notas));
  firma->addWidget(edit("SECRETAR", 20));
  cuerpo->addLayout(firma, 6, 0, 1, 2);
  raiz->addWidget(Notas, 1);

  // The activated signal comes from a choice made by the user, not from setCurrentIndex, which is
  // why EntrarEnPestana calls ComboBox1Change itself.
  ui::connectGuarded(ComboBox1, &QComboBox::activated, this, [this](int i) { ComboBox1Change(i); });
  ui::connectGuarded(VerBitBtn, &QPushButton::clicked, this, [this] { VerBitBtnClick(); });
  ui::connectGuarded(BotonImprimirNotas, &QPushButton::clicked, this,
                     [this] { BotonImprimirNotasClick(); });
  OcultaNotas();
}

PaginaNotasAno::~PaginaNotasAno() = default;

// Only forgets the previous pupil. The years of the new one are not read here but on the next call
// of EntrarEnPestana, which clearing construida_ allows; until then the year list is empty.
void PaginaNotasAno::MuestraAlumno(const QString& Exped) {
  exped_ = AllTrim(Exped);
  construida_ = false;
  anos_ = {};
  ComboBox1->clear();
  for (QLabel* l : {NivelLabel, CursoLabel, GrupoLabel}) l->clear();
  OcultaNotas();
}

// Looking through all the year folders is put off until the tab is entered, and done once per
// pupil as long as at least one year is found. Years that could not be read produce a warning and
// do not stop the rest from being listed.
void PaginaNotasAno::EntrarEnPestana() {
  if (construida_) return;
  anos_ = AnosDelAlumnoEnCentro(Principal, exped_);
  ComboBox1->clear();
  if (!anos_.Notas.isEmpty())
    ui::warning(this, u("No se han podido leer estos años:\n") + anos_.Notas.join(QLatin1Char('\n')));
  if (anos_.Anos.isEmpty()) return;  // built again on the next entry
  for (const AnoDelAlumno& a : anos_.Anos) ComboBox1->addItem(QString::number(a.Ano));
  int i = ComboBox1->findText(QString::number(Principal.Ano));
  // Without the working year in the list, the last entry is chosen, which is the newest because
  // the years come oldest first. With 2021, 2022 and 2023 listed and 2025 as working year, index 2
  // is selected.
  ComboBox1->setCurrentIndex(i < 0 ? ComboBox1->count() - 1 : i);
  construida_ = true;
  ComboBox1Change(ComboBox1->currentIndex());
}

// List positions and positions in anos_ coincide because the items were added in that order.
// Changing the year also discards the grades on screen, including anything typed and not yet
// printed, so the labels cannot stand beside the grades of another year.
void PaginaNotasAno::ComboBox1Change(int indice) {
  if (indice >= 0 && indice < anos_.Anos.size()) {
    NivelLabel->setText(anos_.Anos[indice].Nivel);
    CursoLabel->setText(anos_.Anos[indice].Curso);
    GrupoLabel->setText(anos_.Anos[indice].Grupo);
  }
  OcultaNotas();
}

// Called with the four datasets closed, or not yet created as in the constructor. The layout
// follows the variant: N_IDENT_OF, EDIVCUR2oFP and EFP_CERTIF are left out of the generic one, so
// code that writes N_IDENT_OF has to test the variant first.
void PaginaNotasAno::CrearTablasTemp2() {
  const QString t = Principal.PathTerminal;
  QVector<FieldDef> cab = {FieldDef::C(u("EXPED"), 6)};
  if (variante_ != VarianteLibro::Generica) cab << FieldDef::C(u("N_IDENT_OF"), 20);
  cab << FieldDef::C(u("REGIMEN"), 20) << FieldDef::C(u("APELLIDO1"), 25)
      << FieldDef::C(u("APELLIDO2"), 25) << FieldDef::C(u("NOMBRE"), 20) << FieldDef::C(u("TTO"), 6)
      << FieldDef::C(u("NIVEL"), 5) << FieldDef::C(u("CURSO"), 3) << FieldDef::C(u("GRUPO"), 2)
      << FieldDef::C(u("NOMCURSO"), 65) << FieldDef::C(u("ANOACAD"), 10)
      << FieldDef::C(u("OFECEVAL"), 20) << FieldDef::C(u("EFECEVAL"), 20) << FieldDef::L(u("OPROMO"))
      << FieldDef::L(u("EPROMO")) << FieldDef::L(u("EREPITE")) << FieldDef::L(u("EDIVCUR1A"));
  if (variante_ != VarianteLibro::Generica)
    cab << FieldDef::L(u("EDIVCUR2oFP")) << FieldDef::L(u("EFP_CERTIF"));
  cab << FieldDef::C(u("LUGAR"), 40) << FieldDef::C(u("DIA"), 10) << FieldDef::C(u("MES"), 10)
      << FieldDef::C(u("ANYO"), 10) << FieldDef::C(u("DIRECTOR"), 50) << FieldDef::C(u("SECRETAR"), 50);
  data::createScratchTable(Principal.Bases, t, u("TempExpAlum"), cab, {Tag("EXPED", "EXPED")});
  for (const char* n : {"TempExpAsCo", "TempExpAsOp"})
    data::createScratchTable(Principal.Bases, t, u(n), CamposAsignatura(variante_, false),
                             {Tag("EXPED", "EXPED"), Tag("ORDEN", "ORDEN")});
  data::createScratchTable(Principal.Bases, t, u("TempExpAsPen"), CamposAsignatura(variante_, true),
                           {Tag("EXPED", "EXPED"), Tag("ORDEN", "ORDEN"), Tag("CURSO", "CURSO")});
}

void PaginaNotasAno::AbreTablas() {
  auto abre = [&](std::unique_ptr<data::TableDataset>& ds, const char* tabla, const char* tag) {
    // An existing dataset is reused, never replaced: the grids, edits and check boxes hold its
    // address.
    if (!ds) ds = std::make_unique<data::TableDataset>(&Principal.Bases);
    ds->setDatabaseName(Principal.PathTerminal);
    ds->setTableName(u(tabla));
    ds->setTagName(u(tag));
    ds->open();
  };
  abre(alum_, "TempExpAlum", "EXPED");
  abre(co_, "TempExpAsCo", "ORDEN");
  abre(op_, "TempExpAsOp", "ORDEN");
  // Opened without a tag, unlike the other three. In this table ORDEN holds the course number, not
  // the subject's place in the plan.
  abre(pen_, "TempExpAsPen", "");
}

void PaginaNotasAno::CierraTablas() {
  for (auto* ds : {alum_.get(), co_.get(), op_.get(), pen_.get()})
    if (ds) ds->close();
}

// Returns the page to the state before viewing: widgets hidden, view button back, and scratch
// tables made anew so that no rows of the previous pupil or year remain. Closing has to come
// first, because the tables are recreated under the open datasets otherwise.
void PaginaNotasAno::OcultaNotas() {
  Notas->hide();
  BotonImprimirNotas->hide();
  VerBitBtn->show();
  CierraTablas();
  CrearTablasTemp2();
  AbreTablas();
}

void PaginaNotasAno::VerBitBtnClick() {
  const int i = ComboBox1->currentIndex();
  // Besides an empty list (index -1), this catches a combo box whose text no longer agrees with
  // anos_, so the folder read is the one of the year the user sees.
  if (i < 0 || i >= anos_.Anos.size() || ComboBox1->currentText() != QString::number(anos_.Anos[i].Ano)) {
    ui::showMessage(this, u("Elija un año académico de la lista."));
    return;
  }
  const bool historia = variante_ != VarianteLibro::Generica && PreguntaHistorial();
  const AnoDelAlumno& a = anos_.Anos[i];
  // Read before the scratch tables are touched: if a table of the year cannot be opened, the
  // exception leaves them open and bound as they were.
  const NotasAno n = LeerNotasAno(a.Carpeta, a.Ano, exped_);
  if (!n.Avisos.isEmpty()) ui::warning(this, n.Avisos.join(QLatin1Char('\n')));
  CierraTablas();
  CrearTablasTemp2();
  // Stays in a member because MuestraNotas uses it too. A pupil not found in the year gets
  // Ninguna, hence the template name without stage.
  etapa_ = n.Encontrado ? EtapaDeNivel(a.Carpeta, n.Nivel) : EtapaLibro::Ninguna;
  plantilla_ = PlantillaNotas(variante_, etapa_, n.NumCurso, n.Repite, historia);
  const bool cantabria = variante_ == VarianteLibro::Cantabria;

  // The subjects the record book prints: enrolled that year, in the plan of the course and shown
  // on official records; the pending ones as that year's enrolment lists them.
  auto detalle = [&](const char* tabla, auto incluir) {
    // Exclusive access needs the datasets closed, as they are since CierraTablas. The table is
    // released when the lambda returns, before AbreTablas opens it again.
    auto t = dbf::Table::open(Principal.Bases.tablePath(Principal.PathTerminal, u(tabla)),
                              {dbf::OpenMode::Exclusive});
    for (const AsignaturaAno& s : n.Asignaturas) {
      if (!s.Matriculada || !incluir(s)) continue;
      dbf::Record r = t->blank();
      r.setValue(u("EXPED"), exped_);
      const bool pendiente = s.Clase == ClaseAsignatura::Pendiente;
      if (pendiente) {
        r.setValue(u("CURSO"), s.Curso);
        // A pending subject is given its course number as order, so "2" is stored as 2; text that
        // is not a number becomes 0, and an empty course leaves the field blank.
        if (!s.Curso.isEmpty()) r.setValue(u("ORDEN"), s.Curso.toInt());
      } else {
        r.setValue(u("ORDEN"), s.Orden);
      }
      r.setValue(u("ABREVASIG"), s.Asig);
      r.setValue(u("NOMASIG"), s.Nombre);
      // In Cantabria the measure of the extraordinary evaluation takes precedence and the ordinary
      // one is used only when that is empty. The other variants have a logical field here, always
      // filled with false.
      r.setValue(u("ADAPCURRI"), cantabria ? QVariant(s.Extraordinaria.Medida.isEmpty()
                                                          ? s.Ordinaria.Medida
                                                          : s.Extraordinaria.Medida)
                                           : QVariant(false));
      // An exempt or validated subject carries just the word in the ordinary column; its number
      // and both extraordinary fields stay blank, even if grades were recorded.
      if (s.Exenta == u("E") || s.Exenta == u("C")) {
        r.setValue(u("ONOTTEXT"), s.Exenta == u("E") ? u("EXENTA") : u("CONVALIDADA"));
      } else {
        r.setValue(u("ONOTTEXT"), s.Ordinaria.EnLetra());
        r.setValue(u("ONOTNUM"), s.Ordinaria.EnNumero());
        r.setValue(u("ENOTTEXT"), s.Extraordinaria.EnLetra());
        r.setValue(u("ENOTNUM"), s.Extraordinaria.EnNumero());
      }
      t->append(r);
    }
  };
  auto delPlan = [](const AsignaturaAno& s) { return s.EnPlan && s.VerActas; };
  detalle("TempExpAsCo", [&](const AsignaturaAno& s) {
    return s.Clase == ClaseAsignatura::Curso && delPlan(s);
  });
  detalle("TempExpAsOp", [&](const AsignaturaAno& s) {
    return s.Clase == ClaseAsignatura::Optativa && delPlan(s);
  });
  detalle("TempExpAsPen", [](const AsignaturaAno& s) { return s.Clase == ClaseAsignatura::Pendiente; });

  // Counts enrolment alone, not whether the subject is printed. A pupil whose subjects are all
  // outside the plan still gets a heading row; one with no enrolment gets none and TempExpAlum
  // stays empty.
  const bool hayAsignaturas = std::any_of(n.Asignaturas.begin(), n.Asignaturas.end(),
                                          [](const AsignaturaAno& s) { return s.Matriculada; });
  if (n.Encontrado && hayAsignaturas) {
    auto t = dbf::Table::open(Principal.Bases.tablePath(Principal.PathTerminal, u("TempExpAlum")),
                              {dbf::OpenMode::Exclusive});
    dbf::Record r = t->blank();
    r.setValue(u("EXPED"), exped_);
    if (variante_ != VarianteLibro::Generica) {
      // The one value taken from the current data folder instead of the chosen year's. If the
      // pupil is no longer in the current ALUMNOS, the field is left blank.
      auto actual = data::openTable(Principal.Bases, Principal.PathDatos, u("ALUMNOS"), u("EXPED"));
      if (actual->findKey(exped_)) r.setValue(u("N_IDENT_OF"), actual->field(u("ALFA5"))->value());
    }
    if (cantabria) {
      const QString reg = n.Regimen;
      r.setValue(u("REGIMEN"), reg == u("D") ? u("DIURNO") : reg == u("N") ? u("NOCTURNO")
                               : reg == u("A") ? u("A Distancia") : QString());
    }
    r.setValue(u("APELLIDO1"), n.Apellido1);
    r.setValue(u("APELLIDO2"), n.Apellido2);
    r.setValue(u("NOMBRE"), n.Nombre);
    r.setValue(u("TTO"), n.Tto);
    r.setValue(u("NIVEL"), n.Nivel);
    r.setValue(u("CURSO"), n.Curso);
    r.setValue(u("GRUPO"), n.Grupo);
    r.setValue(u("NOMCURSO"), DescripcionCurso(variante_, etapa_, n.NumCurso, n.Repite, n.Nivel, n.Curso));
    r.setValue(u("ANOACAD"), n.AnoAcademico());
    r.setValue(u("OFECEVAL"), n.Ordinaria.Fecha);
    r.setValue(u("OPROMO"), n.PromocionOrdinaria);
    r.setValue(u("EPROMO"), n.PromocionExtraordinaria);
    // Not read from the year but derived: ticked when neither evaluation promoted the pupil.
    r.setValue(u("EREPITE"), !n.PromocionOrdinaria && !n.PromocionExtraordinaria);
    r.setValue(u("EDIVCUR1A"), false);
    r.setValue(u("LUGAR"), n.Lugar);
    r.setValue(u("DIRECTOR"), n.Director);
    r.setValue(u("SECRETAR"), n.Secretario);
    // One extraordinary grade text in the whole list is enough. It decides both whether EFECEVAL
    // is filled and which evaluation's date signs the document.
    const bool conExtra = std::any_of(n.Asignaturas.begin(), n.Asignaturas.end(),
                                      [](const AsignaturaAno& s) { return !s.Extraordinaria.EnLetra().isEmpty(); });
    if (conExtra) r.setValue(u("EFECEVAL"), n.Extraordinaria.Fecha);
    // The signature date, when it is a dd/mm/yyyy date; another text leaves the date blank.
    const QDate firma = QDate::fromString(conExtra ? n.Extraordinaria.Fecha : n.Ordinaria.Fecha,
                                          u("dd/MM/yyyy"));
    // "03/09/2023" gives day "03" with its zero, the month by name and year "2023".
    if (firma.isValid()) {
      r.setValue(u("DIA"), firma.toString(u("dd")));
      r.setValue(u("MES"), common::Clipper::MonthName(firma.month()));
      r.setValue(u("ANYO"), firma.toString(u("yyyy")));
    }
    t->append(r);
  }
  // The exclusive handles have gone out of scope by now, so the datasets can open the filled
  // tables; the widgets then show the new rows.
  AbreTablas();
  MuestraNotas(n.NumCurso, n.Repite, n.Nivel);
}

// Relies on etapa_ being set and the tables being open, so it is called last in VerBitBtnClick. It
// changes only what is seen: the columns and grids hidden here still have their data in the
// scratch tables.
void PaginaNotasAno::MuestraNotas(int numCurso, bool repite, const QString& nivel) {
  const bool eso = etapa_ == EtapaLibro::ESO;
  const bool primariaMadrid = variante_ == VarianteLibro::Madrid && etapa_ == EtapaLibro::Primaria;
  QList<ui::GridColumn> columnas = {{.field = u("NOMASIG"), .title = primariaMadrid ? u("ÁREAS") : u("ÁREAS Y MATERIAS"), .width = 30}};
  // Only ESO shows the adaptation column and the numeric grades; the other stages show the grade
  // texts alone.
  if (eso)
    columnas << ui::GridColumn{.field = u("ADAPCURRI"),
                               .title = variante_ == VarianteLibro::Cantabria ? u("M A") : u("A.C."),
                               .width = 4, .upperCase = true, .mask = variante_ == VarianteLibro::Cantabria ? u("&&&") : QString()};
  columnas << ui::GridColumn{.field = u("ONOTTEXT"), .title = u("ORDINARIA~CALIFICACIÓN"), .width = 14};
  if (eso) columnas << ui::GridColumn{.field = u("ONOTNUM"), .title = u("N."), .width = 4};
  columnas << ui::GridColumn{.field = u("ENOTTEXT"),
                             .title = primariaMadrid ? u("Medidas Adoptadas") : u("EXTRAORDINARIA~CALIFICACIÓN"),
                             .width = 14};
  if (eso) columnas << ui::GridColumn{.field = u("ENOTNUM"), .title = u("N."), .width = 4};
  GridCurso->setColumns(columnas);
  GridOptativas->setColumns(columnas);
  QList<ui::GridColumn> pendientes = columnas;
  // Position 1 places the course right after the subject name, whichever optional columns follow.
  pendientes.insert(1, ui::GridColumn{.field = u("CURSO"), .title = u("CURSO"), .width = 5});
  GridPendientes->setColumns(pendientes);

  OptativasLabel->setVisible(!primariaMadrid);
  GridOptativas->setVisible(!primariaMadrid);
  // A first-course pupil has no earlier course to have subjects pending from, so the grid appears
  // from course 2 on.
  PendientesLabel->setVisible(numCurso > 1 && !primariaMadrid);
  GridPendientes->setVisible(numCurso > 1 && !primariaMadrid);

  const auto d = Decisiones(variante_, etapa_, numCurso, repite, nivel);
  for (std::size_t i = 0; i < 6; ++i) {
    Decision[i]->setText(d[i].texto);
    Decision[i]->setVisible(d[i].visible);
  }
  for (QWidget* w : {static_cast<QWidget*>(extraordinariaLabel_), static_cast<QWidget*>(fechaExtraLabel_),
                     static_cast<QWidget*>(efeceval_)})
    w->setVisible(!primariaMadrid);
  Notas->show();
  VerBitBtn->hide();
  BotonImprimirNotas->show();
}

// Committing first moves the text still in the edits to the dataset, and posting then writes the
// open record; the other way round the last text typed could miss the report. The template was
// fixed in VerBitBtnClick, so corrections made on screen do not change it.
void PaginaNotasAno::BotonImprimirNotasClick() {
  for (ui::DbEdit* e : edits_) e->commit();
  for (auto* ds : {alum_.get(), co_.get(), op_.get(), pen_.get()})
    if (ds->isEditing()) ds->post();
  Principal.Servicios().LanzarInforme(plantilla_);
}

}  // namespace tav::pupils
