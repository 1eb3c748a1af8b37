#include "evaluation/MediasCursoAnterior.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "common/AnosEscolares.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/DocIni.h"
#include "common/TableSchema.h"
#include "core/Text.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"
#include "pupils/Pupils.h"

namespace tav::evaluation {

namespace Clipper = common::Clipper;
using pupils::Calificacion;
using pupils::ClaseAsignatura;

namespace {

using tav::core::u;

std::unique_ptr<dbf::Table> AbreLectura(const QString& carpeta, const char* tabla) {
  return dbf::Table::open(QDir(carpeta).filePath(u(tabla) + u(".DBF")),
                          {dbf::OpenMode::ReadOnly});
}

QString Texto(const dbf::Record& r, const char* campo) {
  return core::trimRight(r.value(u(campo)).toString());
}

// Every row of tag `tag` whose field `campo`, trimmed, equals `clave`.
template <class F>
void PorClave(dbf::Table& t, const char* tag, const char* campo, const QString& clave, F&& hacer) {
  if (clave.isEmpty()) return;
  dbf::Cursor c(t, u(tag));
  c.findNearest(clave);
  for (; !c.eof() && c.recno() != 0; c.next()) {
    const dbf::Record r = c.record();
    const QString valor = Texto(r, campo);
    if (!valor.startsWith(clave)) break;
    if (valor == clave) hacer(r);
  }
}

// "0.0", "0.00" or "0.000": halves away from zero, the figure the text reads back as.
double Redondea(double x, int decimales) {
  const double escala = std::pow(10.0, std::clamp(decimales, 1, 3));
  // The small nudge keeps a half that binary floating point stores a hair below it a half.
  return std::copysign(std::floor(std::fabs(x) * escala + 0.5 + 1e-9), x) / escala;
}

// One pupil's running average.
class Acumulado {
 public:
  Acumulado(const QString& exped, const QString& religion, QVector<ErrorNotaMedia>& errores)
      : exped_(exped), religion_(religion), errores_(errores) {}

  void Reiniciar() {
    suma_ = 0;
    cuenta_ = 0;
    valorReligion_ = 0;
    suspensas_.clear();
  }
  bool HaySuspensas() const { return !suspensas_.isEmpty(); }
  bool Suspensa(const QString& asig) const { return suspensas_.contains(asig); }

  // A grade of a scoring subject: a code out of the scale is noted and left aside; a pass adds
  // its value and clears the subject; a fail leaves it failed. Returns whether it passed.
  bool Toma(const QString& asig, const Calificacion& c, const QString& expedEval,
            const QString& sufijo, int ano) {
    if (c.Codigo.isEmpty()) return false;
    if (!c.Conocida) {
      errores_.append({expedEval, asig + sufijo, c.Codigo, QString::number(ano)});
      return false;
    }
    if (!c.Aprobada) {
      suspensas_.insert(asig);
      return false;
    }
    suma_ += c.Valor;
    ++cuenta_;
    if (asig == religion_) valorReligion_ = c.Valor;
    suspensas_.remove(asig);
    return true;
  }

  MediaAlumno Resultado(int decimales) const {
    MediaAlumno m;
    m.Exped = exped_;
    if (HaySuspensas() || cuenta_ == 0) return m;
    m.Calculada = true;
    m.Media = Redondea(suma_ / cuenta_, decimales);
    m.Asignaturas = cuenta_;
    m.Religion = Redondea(valorReligion_, decimales);
    return m;
  }

 private:
  QString exped_, religion_;
  QVector<ErrorNotaMedia>& errores_;
  double suma_ = 0;
  int cuenta_ = 0;
  double valorReligion_ = 0;
  QSet<QString> suspensas_;
};

// The subjects of the previous course in a year the pupil spent in it: each scoring subject
// that is neither exempt nor convalidated enters with its ordinary grade when that passes, else
// with its extraordinary grade; failed in the ordinary call and not passed in the extraordinary
// one (no grade or a failing one), it stays failed.
void CursoAnterior(const pupils::NotasAno& n, Acumulado& a) {
  const QString claveO = Clipper::PadR(n.Exped, 6) + n.Ordinaria.Clave;
  const QString claveE = Clipper::PadR(n.Exped, 6) + n.Extraordinaria.Clave;
  for (const pupils::AsignaturaAno& s : n.Asignaturas) {
    if (s.Clase == ClaseAsignatura::Pendiente || !s.Exenta.isEmpty() || !s.Puntua) continue;
    if (a.Toma(s.Asig, s.Ordinaria, claveO, {}, n.Ano)) continue;
    a.Toma(s.Asig, s.Extraordinaria, claveE, {}, n.Ano);
  }
}

// The pending subjects of the previous course in a year the pupil spent in the current one:
// a failed subject passed there, in the ordinary or else the extraordinary call, enters.
void Pendientes(const pupils::NotasAno& n, const QString& cursoAnterior, Acumulado& a) {
  const QString claveO = Clipper::PadR(n.Exped, 6) + n.Ordinaria.Clave;
  const QString claveE = Clipper::PadR(n.Exped, 6) + n.Extraordinaria.Clave;
  const QString pte = u("(Pte)");
  for (const pupils::AsignaturaAno& s : n.Asignaturas) {
    if (s.Clase != ClaseAsignatura::Pendiente || s.Curso != cursoAnterior || !s.Puntua ||
        !a.Suspensa(s.Asig))
      continue;
    if (!a.Toma(s.Asig, s.Ordinaria, claveO, pte, n.Ano))
      a.Toma(s.Asig, s.Extraordinaria, claveE, pte, n.Ano);
  }
}

// The centre's years and, read when first needed, the scale and plan of the previous course in
// each.
class Anos {
 public:
  Anos(const QVector<common::AnoEscolar>& anos, const PeticionMedias& peticion)
      : anos_(anos), peticion_(peticion) {}

  const common::AnoEscolar* Ano(int ano) const {
    for (const common::AnoEscolar& a : anos_)
      if (a.Ano == ano) return &a;
    return nullptr;
  }
  const pupils::EscalaYPlan& EscalaDe(const common::AnoEscolar& a) {
    auto it = escalas_.find(a.Ano);
    if (it == escalas_.end())
      it = escalas_.emplace(a.Ano, std::make_shared<pupils::EscalaYPlan>(
                                       a.Carpeta, peticion_.Nivel, peticion_.CursoAnterior));
    return **it;
  }

 private:
  QVector<common::AnoEscolar> anos_;
  const PeticionMedias& peticion_;
  QHash<int, std::shared_ptr<pupils::EscalaYPlan>> escalas_;
};

// Grades of the previous course earned at other schools, each valued by the scale and plan of
// the centre's year it was taken in; a year the centre does not have is left out. The final
// grade is the extraordinary one when there is one.
void OtrosCentros(const PeticionMedias& peticion,
                  const QString& exped, Anos& anos, dbf::Table& notOut, dbf::Table& notOut2,
                  Acumulado& a) {
  const QString pte = u("(Pte)");
  PorClave(notOut, "EXPED", "EXPED", exped, [&](const dbf::Record& curso) {
    if (Texto(curso, "NIVEL") != peticion.Nivel || Texto(curso, "CURSO") != peticion.CursoAnterior)
      return;
    const int ano = curso.value(u("ANNO")).toInt();
    const common::AnoEscolar* deAno = anos.Ano(ano);
    if (!deAno) return;
    const pupils::EscalaYPlan& escala = anos.EscalaDe(*deAno);
    PorClave(notOut2, "EANC", "EANC", Texto(curso, "EANC"), [&](const dbf::Record& nota) {
      const QString asig = Clipper::AllTrim(Texto(nota, "ASIG"));
      if (!escala.Puntua(asig)) return;
      const QString ext = Clipper::AllTrim(Texto(nota, "NOT_EXT"));
      a.Toma(asig, escala.Califica(ext.isEmpty() ? Texto(nota, "NOT_ORD") : ext), exped, pte,
             ano);
    });
  });
}

}  // namespace

QStringList AlumnosDeMedia(const common::ContextoPrincipal& p, const QString& Nivel,
                           const QString& CursoActual) {
  QStringList r;
  const QString nivel = core::trimRight(Nivel), curso = core::trimRight(CursoActual);
  auto alumnos = AbreLectura(p.PathDatos, "ALUMNOS");
  dbf::Cursor c(*alumnos, u("EXPED"));
  for (c.first(); !c.eof() && c.recno() != 0; c.next()) {
    const dbf::Record f = c.record();
    if (Texto(f, "NIVEL") == nivel && Texto(f, "CURSO") == curso)
      r << Clipper::AllTrim(Texto(f, "EXPED"));
  }
  return r;
}

ResultadoMedias CalcularMediasCursoAnterior(const common::ContextoPrincipal& p,
                                            const PeticionMedias& peticion_,
                                            const QStringList& expedientes,
                                            const std::function<void(int)>& progreso) {
  PeticionMedias peticion = peticion_;
  peticion.Nivel = core::trimRight(peticion.Nivel.left(5));
  peticion.CursoActual = core::trimRight(peticion.CursoActual);
  peticion.CursoAnterior = core::trimRight(peticion.CursoAnterior);
  const QString religion = Clipper::AllTrim(
      peticion.Religion.isEmpty() ? common::DocIni(p.PathDatos).religion() : peticion.Religion);

  ResultadoMedias r;
  const QVector<common::AnoEscolar> delCentro = common::AnosDelCentro(p);
  Anos anos(delCentro, peticion);
  // One reader per year up to the current one, oldest first; a year whose pupils cannot be read
  // is left out, as the record book leaves it out of a pupil's years.
  std::vector<std::unique_ptr<pupils::LectorAno>> lectores;
  for (const common::AnoEscolar& a : delCentro) {
    if (a.Ano > p.Ano) break;
    try {
      lectores.push_back(std::make_unique<pupils::LectorAno>(a.Carpeta, a.Ano));
    } catch (const std::exception&) {
    }
  }
  auto notOut = AbreLectura(p.PathDatos, "NOT_OUT");
  auto notOut2 = AbreLectura(p.PathDatos, "NOT_OUT2");
  pupils::OpcionesNotasAno opciones;
  opciones.PlanDelCursoPendiente = true;

  int hechos = 0;
  for (const QString& expedTal : expedientes) {
    const QString exped = Clipper::AllTrim(expedTal);
    Acumulado a(exped, religion, r.Errores);
    // Whether the last year the pupil was found in is an earlier year he attended to the end:
    // then his previous course was taken here and other schools' grades do not apply.
    bool anoAnterior = false;
    for (const auto& lector : lectores) {
      pupils::AnoDelAlumno ano;
      try {
        if (!lector->Busca(exped, ano)) continue;
      } catch (const std::exception&) {
        continue;
      }
      anoAnterior = ano.Baja.isEmpty() && ano.Ano != p.Ano;
      const bool enAnterior = ano.Curso == peticion.CursoAnterior;
      const bool enActual = ano.Curso == peticion.CursoActual;
      if (ano.Nivel != peticion.Nivel || !(enAnterior || enActual)) continue;
      const pupils::NotasAno n = lector->Leer(exped, opciones);
      if (a.HaySuspensas()) {
        // A repeated previous course: only the repetition's grades count.
        if (enAnterior && n.Repite) a.Reiniciar();
        if (enActual) Pendientes(n, peticion.CursoAnterior, a);
      }
      if (enAnterior && !a.HaySuspensas()) {
        CursoAnterior(n, a);
        if (!a.HaySuspensas()) break;
      }
    }
    if (!anoAnterior) OtrosCentros(peticion, exped, anos, *notOut, *notOut2, a);
    r.Alumnos.append(a.Resultado(peticion.Decimales));
    if (progreso) progreso(++hechos);
  }
  return r;
}

void GuardarMedias(const common::ContextoPrincipal& p, const QVector<MediaAlumno>& medias) {
  auto alumnos =
      data::openTable(p.Bases, data::kTavDatos, u("ALUMNOS"), u("EXPED"), data::Access::Writable);
  for (const MediaAlumno& m : medias) {
    if (!alumnos->findKey(m.Exped)) continue;
    alumnos->edit();
    if (m.Calculada) {
      alumnos->field(u("NUM6"))->setValue(m.Media);
      alumnos->field(u("NUM7"))->setValue(m.Asignaturas);
      alumnos->field(u("NUM8"))->setValue(m.Religion);
    } else {
      for (const char* campo : {"NUM6", "NUM7", "NUM8"}) alumnos->field(u(campo))->clear();
    }
    alumnos->post();
  }
}

CambiosMedias MediasQueCambian(const common::ContextoPrincipal& p,
                               const QVector<MediaAlumno>& medias) {
  auto alumnos = data::openTable(p.Bases, data::kTavDatos, u("ALUMNOS"), u("EXPED"));
  CambiosMedias out;
  for (const MediaAlumno& m : medias) {
    if (!alumnos->findKey(m.Exped)) continue;
    bool cambia = false, conValor = false;
    const std::optional<double> nuevos[] = {
        m.Calculada ? std::optional<double>(m.Media) : std::nullopt,
        m.Calculada ? std::optional<double>(m.Asignaturas) : std::nullopt,
        m.Calculada ? std::optional<double>(m.Religion) : std::nullopt};
    int i = 0;
    for (const char* campo : {"NUM6", "NUM7", "NUM8"}) {
      const data::Field* f = alumnos->field(u(campo));
      const std::optional<double> antes =
          f->isNull() ? std::nullopt : std::optional<double>(f->asFloat());
      const std::optional<double>& nuevo = nuevos[i++];
      conValor = conValor || antes.has_value();
      if (antes.has_value() != nuevo.has_value() ||
          (antes && std::fabs(*antes - *nuevo) > 1e-9))
        cambia = true;
    }
    if (!cambia) continue;
    out.Cambian << m;
    if (conValor) ++out.ConValor;
  }
  return out;
}

void EscribirErroresMedias(const common::ContextoPrincipal& p,
                           const QVector<ErrorNotaMedia>& errores) {
  using dbf::FieldDef;
  data::createScratchTable(
      p.Bases, data::kTavTerminal, u("TemNMErr"),
      {FieldDef::C(u("EXPEDEVAL"), 10), FieldDef::C(u("NOMBRE"), 40), FieldDef::C(u("ASIG"), 10),
       FieldDef::C(u("NOTA"), 5), FieldDef::C(u("ANNO"), 4)},
      {common::makeTag(u("EXPEDEVAL"), u("EXPEDEVAL"), false, false)});
  if (errores.isEmpty()) return;
  auto t = dbf::Table::open(QDir(p.PathTerminal).filePath(u("TemNMErr.DBF")));
  for (const ErrorNotaMedia& e : errores) {
    auto r = t->blank();
    r.setValue(u("EXPEDEVAL"), e.ExpedEval);
    r.setValue(u("ASIG"), e.Asig);
    r.setValue(u("NOTA"), e.Nota);
    r.setValue(u("ANNO"), e.Ano);
    t->append(r);
  }
}

ResultadoMedias CalcularYGuardarMedias(const common::ContextoPrincipal& p,
                                       const PeticionMedias& peticion,
                                       const std::function<void(int, int)>& progreso,
                                       const ConfirmaMedias& confirmar) {
  const QStringList alumnos = AlumnosDeMedia(p, peticion.Nivel, peticion.CursoActual);
  EscribirErroresMedias(p, {});
  ResultadoMedias r = CalcularMediasCursoAnterior(p, peticion, alumnos, [&](int hechos) {
    if (progreso) progreso(hechos, int(alumnos.size()));
  });
  EscribirErroresMedias(p, r.Errores);
  // Figures typed in the pupil record or calculated before are not lost without a question.
  const CambiosMedias cambios = MediasQueCambian(p, r.Alumnos);
  if (cambios.ConValor > 0 && confirmar &&
      !confirmar(int(cambios.Cambian.size()), cambios.ConValor)) {
    r.Cancelada = true;
    return r;
  }
  GuardarMedias(p, cambios.Cambian);
  r.Cambiadas = int(cambios.Cambian.size());
  return r;
}

}  // namespace tav::evaluation
