/*
 * Gathers a pupil's subjects and grades for one school year from the tables in that year's folder,
 * which are opened read-only, and works out averages from grades handed to it. A LectorAno opens
 * ALUMNOS at once, enough for Busca; the first Leer that finds its pupil opens the rest through
 * Datos::Abre and keeps the lookups for later pupils. Leer lists the enrolled subjects first, then
 * those that only have grades, and does the same for pending ones. EscalaYPlan gives the grade
 * scale and the course plan without any pupil.
 */
#include "pupils/NotasAnoAlumno.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <memory>

#include "common/AnosEscolares.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "core/Text.h"
#include "core/UserError.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"

namespace tav::pupils {

namespace Clipper = common::Clipper;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// One table of a year's folder, open read-only, with its fields read by name.
class TablaAno {
 public:
  TablaAno(const QString& carpeta, const char* nombre)
      : tabla_(dbf::Table::open(QDir(carpeta).filePath(u(nombre) + u(".DBF")),
                                {dbf::OpenMode::ReadOnly})) {}
  // The table lives as long as this object, so neither the reference nor a cursor over it may be
  // kept longer.
  dbf::Table& tabla() { return *tabla_; }

 private:
  std::unique_ptr<dbf::Table> tabla_;
};

// Reads the fields of the row a cursor stands on.
class Fila {
 public:
  explicit Fila(const dbf::Cursor& c) : r_(c.record()) {}
  // Only trailing blanks go; leading ones stay and count when the text is compared with a key.
  QString texto(const char* campo) const {
    return core::trimRight(r_.value(u(campo)).toString());
  }
  bool logico(const char* campo) const { return r_.value(u(campo)).toBool(); }
  double numero(const char* campo) const { return r_.value(u(campo)).toDouble(); }
  QDate fecha(const char* campo) const { return r_.value(u(campo)).toDate(); }

 private:
  dbf::Record r_;
};

// Walks the rows of tag `tag` whose key field `campo`, trimmed, is exactly `clave` (a text key
// finds by prefix, so the rows found are checked).
template <class F>
void PorClave(dbf::Table& t, const char* tag, const char* campo, const QString& clave, F&& hacer) {
  // An empty key is a prefix of every row. Callers rely on this return: Leer passes an empty key
  // when the course has no such evaluation.
  if (clave.isEmpty()) return;
  dbf::Cursor c(t, u(tag));
  c.findNearest(clave);
  for (; !c.eof() && c.recno() != 0; c.next()) {
    const Fila f(c);
    if (f.texto(campo) != clave) {
      // With key "12", a row "123" is skipped because an exact one may still follow, while "13"
      // ends the walk, as the tag order leaves no more "12" after it.
      if (!f.texto(campo).startsWith(clave)) break;
      continue;
    }
    // hacer cannot stop the walk; a caller who wants just the first row must keep a flag of its
    // own, and one that simply assigns ends up with the last row.
    hacer(f);
  }
}

// Level "ESO", type 1 and code "SB" give "ESO1SB". The key is cut to 7 characters, so with a level
// of four letters only the first two of the code count.
QString ClaveNotas(const QString& nivel, QChar tipo, const QString& codigo) {
  return Clipper::Left(Clipper::AllTrim(nivel) + tipo + codigo, 7);
}

struct NotaEscala {
  QString abrev, descripcion;
  double valor = 0;
  bool aprobada = false;
};

struct Plan {
  int orden = 0;
  bool verActas = false, puntua = false;
};

// The lookups of a year read whole: the grade scales and the subject names.
struct Escala {
  QHash<QString, NotaEscala> notas;  // by NIVTIPCLAV
  QHash<QString, QString> nombres;   // ASIGNOM by COD
};

using PlanCurso = QHash<QString, Plan>;  // ASIGCUR of one NIV_CUR, by CODASIG

// Reads the plan of one course into memory, by subject code. If a subject has more than one row,
// the last one read replaces the others; a course without rows gives an empty plan.
PlanCurso LeerPlan(dbf::Table& asigcur, const QString& nivel, const QString& curso) {
  PlanCurso plan;
  PorClave(asigcur, "NIV_CUR", "NIV_CUR", nivel + curso, [&](const Fila& f) {
    plan.insert(f.texto("CODASIG"),
                {int(f.numero("ORDEN")), f.logico("VER_ACTAS"), f.logico("PUNTUA")});
  });
  return plan;
}

// Reads both lookups whole, so that grading a pupil needs no further access to NOTAS or ASIGNOM.
// The inner blocks close each table as soon as it is read.
Escala LeerEscala(const QString& carpeta) {
  Escala k;
  {
    TablaAno notas(carpeta, "NOTAS");
    bool conIndice = false;
    for (const QString& tag : notas.tabla().tagNames())
      conIndice = conIndice || tag.compare(u("NIVTIPCLAV"), Qt::CaseInsensitive) == 0;
    // The loop below does not use the tag, but a year whose NOTAS lacks it is refused with a
    // message for the user before any row is read.
    if (!conIndice)
      throw core::UserError(u("No existe índice NivTipClav en NOTAS.MDX en ") + carpeta +
                            u("\n\rTransfiera los datos de ese curso desde Tav a Tav32"));
    dbf::Cursor c(notas.tabla());
    for (c.first(); !c.eof() && c.recno() != 0; c.next()) {
      const Fila f(c);
      k.notas.insert(f.texto("NIVTIPCLAV"), {f.texto("ABREVNOTA"), f.texto("DESCRIPCIO"),
                                             f.numero("VALOR"), f.logico("APROBADA")});
    }
  }
  {
    TablaAno asignom(carpeta, "ASIGNOM");
    dbf::Cursor c(asignom.tabla());
    for (c.first(); !c.eof() && c.recno() != 0; c.next()) {
      const Fila f(c);
      k.nombres.insert(f.texto("COD"), f.texto("ASIGNATURA"));
    }
  }
  return k;
}

// The code's type-1 grade in the scale of the level; Conocida false when the scale lacks it.
void CalificaCodigo(const Escala& k, const QString& nivel, Calificacion& c) {
  const auto e = k.notas.constFind(ClaveNotas(nivel, u'1', c.Codigo));
  if (e == k.notas.cend()) {
    // An unknown code is shown as it stands; value and pass mark are left as they were in c, and
    // it is up to the caller to look at Conocida.
    c.Abreviatura = c.Texto = c.Codigo;
    return;
  }
  c.Conocida = true;
  c.Abreviatura = e->abrev;
  c.Descripcion = e->descripcion;
  c.Texto = e->descripcion;
  c.Valor = e->valor;
  c.Aprobada = e->aprobada;
}

// Finds the first evaluation of this level and type that also has a row for the course in
// EVALDATE. An evaluation without such a row is passed over and the search goes on; if none has
// one, Clave and Fecha stay empty.
EvaluacionCurso EvaluacionDe(dbf::Table& evaluaci, dbf::Table& evaldate, const QString& Nivel,
                             const QString& Curso, const QString& Tipo) {
  const QString nivel = core::trimRight(Nivel), tipo = Clipper::AllTrim(Tipo);
  const QString curso = core::trimRight(Curso);
  EvaluacionCurso r;
  bool hallada = false;
  PorClave(evaluaci, "NIVEL", "NIVEL", nivel, [&](const Fila& f) {
    if (hallada || f.texto("TIPO") != tipo) return;
    // The first part takes a fixed 8 places: "ESO1" and course "3" give "ESO1", four blanks and
    // "3". The end is trimmed because PorClave compares with trimmed fields.
    const QString clave = core::trimRight(Clipper::PadR(f.texto("NIVELCLAVE"), 8) + curso);
    PorClave(evaldate, "NIVEVALCUR", "NIVEVALCUR", clave, [&](const Fila& d) {
      if (hallada) return;
      // Set before the date is looked at, so an evaluation with a blank date still counts as found
      // and gives its key without a date.
      hallada = true;
      r.Clave = Clipper::AllTrim(Clipper::Left(f.texto("CLAVE"), 2));
      const QDate fecha = d.fecha("FECHA");
      if (fecha.isValid()) r.Fecha = fecha.toString(u("dd/MM/yyyy"));
    });
  });
  return r;
}

struct FilaNota {
  QString asig, curso, not1, not5;
};

// The grade rows of one evaluation key in ALUMNOT or ALUMNOTP.
QVector<FilaNota> LeerFilasNota(dbf::Table& t, const QString& clave, bool conCurso) {
  // An empty clave gives an empty list. CURSO is asked for only when conCurso is set; otherwise it
  // is left empty and FilaDe must be called without it too.
  QVector<FilaNota> filas;
  PorClave(t, "EXPEDEVAL", "EXPEDEVAL", clave, [&](const Fila& f) {
    filas.append({f.texto("ASIG"), conCurso ? f.texto("CURSO") : QString(), f.texto("NOT1"),
                  f.texto("NOT5")});
  });
  return filas;
}

// Returns the first matching row, or null if there is none. The pointer goes into filas, so the
// list must not change while it is in use.
const FilaNota* FilaDe(const QVector<FilaNota>& filas, const QString& asig, const QString& curso,
                       bool conCurso) {
  for (const FilaNota& f : filas)
    if (f.asig == asig && (!conCurso || f.curso == curso)) return &f;
  return nullptr;
}

QString NombreConvocatoria(bool extraordinaria) {
  return extraordinaria ? u("extraordinaria") : u("ordinaria");
}

}  // namespace

// The description holds words and figure joined by a hyphen: from "Notable-7" this takes "Notable"
// and EnNumero takes "7".
QString Calificacion::EnLetra() const {
  return Descripcion.isEmpty() ? QString() : Clipper::TextBefore(Descripcion, u("-"));
}

QString Calificacion::EnNumero() const {
  return Descripcion.isEmpty() ? QString() : Clipper::TextAfter(Descripcion, u("-"));
}

// For 2023 this gives "2023/2024".
QString NotasAno::AnoAcademico() const {
  return QString::number(Ano) + u("/") + QString::number(Ano + 1);
}

// What a LectorAno keeps between pupils: the open tables and the lookups already read. Opening
// ALUMNOS is part of the construction, so a failure there comes out of the LectorAno constructor.
struct LectorAno::Datos {
  Datos(const QString& c, int a) : carpeta(c), ano(a), alumnos(c, "ALUMNOS") {}

  QString carpeta;
  int ano;
  TablaAno alumnos;
  // The rest is opened, and the year's lookups read, when the first pupil's grades are asked.
  bool abiertas = false;
  // These are null until Abre has run; PlanDe and EvaluacionDeCurso use them unchecked, so Abre
  // must come first.
  std::unique_ptr<TablaAno> nivcur, niveles, evaluaci, evaldate, alumobs, asigcur, alumnot,
      alumnotp, alumasg, alumasgp;
  QString lugar, director, secretario;
  Escala escala;
  QHash<QString, PlanCurso> planes;             // by level + course
  QHash<QString, EvaluacionCurso> evaluaciones;  // by level, course and type

  // In the order a single reading of the year has always used them, so that a year with a
  // table missing fails with the same error.
  void Abre() {
    if (abiertas) return;
    auto abre = [&](std::unique_ptr<TablaAno>& t, const char* nombre) {
      t = std::make_unique<TablaAno>(carpeta, nombre);
    };
    abre(nivcur, "NIVCUR");
    abre(niveles, "NIVELES");
    {
      TablaAno centro(carpeta, "CENTRO");
      dbf::Cursor c(centro.tabla());
      // With no row in CENTRO the place and the names stay empty, and the reading goes on.
      if (c.first() && c.recno() != 0) {
        const Fila f(c);
        lugar = f.texto("CIUDAD");
        director = f.texto("DIRECTOR");
        secretario = f.texto("SECRETARIO");
      }
    }
    abre(evaluaci, "EVALUACI");
    abre(evaldate, "EVALDATE");
    abre(alumobs, "ALUMOBS");
    escala = LeerEscala(carpeta);
    abre(asigcur, "ASIGCUR");
    abre(alumnot, "ALUMNOT");
    abre(alumnotp, "ALUMNOTP");
    abre(alumasg, "ALUMASG");
    abre(alumasgp, "ALUMASGP");
    // Set last: if a table fails to open, the next call starts again from the beginning instead of
    // working with half of them.
    abiertas = true;
  }

  const PlanCurso& PlanDe(const QString& nivel, const QString& curso) {
    const QString clave = nivel + curso;
    auto it = planes.find(clave);
    // An empty plan is kept as well, so a course without rows is looked up only once.
    if (it == planes.end()) it = planes.insert(clave, LeerPlan(asigcur->tabla(), nivel, curso));
    return *it;
  }

  const EvaluacionCurso& EvaluacionDeCurso(const QString& nivel, const QString& curso,
                                           const QString& tipo) {
    // The separator keeps the parts distinct: without it, level "ES" with course "O1" and level
    // "ESO" with course "1" would share an entry.
    const QString clave = nivel + u'\x1f' + curso + u'\x1f' + tipo;
    auto it = evaluaciones.find(clave);
    if (it == evaluaciones.end())
      it = evaluaciones.insert(
          clave, EvaluacionDe(evaluaci->tabla(), evaldate->tabla(), nivel, curso, tipo));
    return *it;
  }
};

LectorAno::LectorAno(const QString& Carpeta, int Ano)
    : d_(std::make_unique<Datos>(Carpeta, Ano)) {}

LectorAno::~LectorAno() = default;

int LectorAno::Ano() const { return d_->ano; }

const QString& LectorAno::Carpeta() const { return d_->carpeta; }

// Looks the pupil up in ALUMNOS alone, without opening the other tables. fila is written only when
// the result is true.
bool LectorAno::Busca(const QString& Exped, AnoDelAlumno& fila) {
  const QString exped = Clipper::AllTrim(Exped);
  if (exped.isEmpty()) return false;
  dbf::Cursor c(d_->alumnos.tabla(), u("EXPED"));
  if (!c.findKey(exped)) return false;
  const Fila f(c);
  // The key can find by prefix, so "12" might stop at "123"; only the same number counts as found.
  if (f.texto("EXPED") != exped) return false;
  fila = {d_->ano, d_->carpeta, f.texto("NIVEL"), f.texto("CURSO"), f.texto("GRUPO"),
          f.texto("BAJA")};
  return true;
}

// Builds the whole result for one pupil. The order matters: the pupil's level and course give the
// evaluations, these give the keys of the grade rows, and the subjects are put together from those
// rows at the end.
NotasAno LectorAno::Leer(const QString& Exped, const OpcionesNotasAno& Opciones) {
  Datos& d = *d_;
  NotasAno n;
  n.Ano = d.ano;
  n.Carpeta = d.carpeta;
  n.Exped = Clipper::AllTrim(Exped);
  {
    dbf::Cursor c(d.alumnos.tabla(), u("EXPED"));
    // An unknown pupil returns here with only year, folder and number filled in, before the other
    // tables are opened.
    if (n.Exped.isEmpty() || !c.findKey(n.Exped) || Fila(c).texto("EXPED") != n.Exped) return n;
    const Fila f(c);
    n.Encontrado = true;
    n.Apellido1 = f.texto("APELLIDO1");
    n.Apellido2 = f.texto("APELLIDO2");
    n.Nombre = f.texto("NOMBRE");
    n.Tto = f.texto("TTO");
    n.Nivel = f.texto("NIVEL");
    n.Curso = f.texto("CURSO");
    n.Grupo = f.texto("GRUPO");
    n.Regimen = f.texto("REGIMEN");
    n.Repite = f.logico("REPITE");
  }
  d.Abre();
  PorClave(d.nivcur->tabla(), "NIVCURSO", "NIVCURSO", n.Nivel + n.Curso,
           [&](const Fila& f) { n.NumCurso = int(f.numero("NUMCUR")); });
  PorClave(d.niveles->tabla(), "NIVELES", "NIVELES", n.Nivel,
           [&](const Fila& f) { n.DescripcionNivel = f.texto("DESCRIPCIO"); });
  n.Lugar = d.lugar;
  n.Director = d.director;
  n.Secretario = d.secretario;
  n.Ordinaria = d.EvaluacionDeCurso(n.Nivel, n.Curso, u("O"));
  n.Extraordinaria = d.EvaluacionDeCurso(n.Nivel, n.Curso, u("E"));
  // The number is padded to 6 places before the evaluation key: "1234" and "3" give "1234", two
  // blanks and "3". Without an evaluation the key stays empty, so that PorClave finds nothing.
  const QString claveO =
      n.Ordinaria.Clave.isEmpty() ? QString() : Clipper::PadR(n.Exped, 6) + n.Ordinaria.Clave;
  const QString claveE = n.Extraordinaria.Clave.isEmpty()
                             ? QString()
                             : Clipper::PadR(n.Exped, 6) + n.Extraordinaria.Clave;

  auto promociona = [&](const QString& clave) {
    bool si = false;
    PorClave(d.alumobs->tabla(), "EXPEDEVAL", "EXPEDEVAL", clave, [&](const Fila& f) {
      const QString promo = f.texto("PROMO");
      // Only the first character decides. A blank PROMO leaves the earlier answer alone, so with
      // several rows the last one filled in counts.
      if (!promo.isEmpty()) si = u("12S").contains(promo.at(0));
    });
    return si;
  };
  n.PromocionOrdinaria = promociona(claveO);
  n.PromocionExtraordinaria = promociona(claveE);

  const Escala& k = d.escala;
  const PlanCurso& planCurso = d.PlanDe(n.Nivel, n.Curso);
  const QVector<FilaNota> notasO = LeerFilasNota(d.alumnot->tabla(), claveO, false);
  const QVector<FilaNota> notasE = LeerFilasNota(d.alumnot->tabla(), claveE, false);
  const QVector<FilaNota> pendO = LeerFilasNota(d.alumnotp->tabla(), claveO, true);
  const QVector<FilaNota> pendE = LeerFilasNota(d.alumnotp->tabla(), claveE, true);

  // 2023 gives "2023-24"; the remainder and the zero padding make 1999 give "1999-00".
  const QString anoTexto = QStringLiteral("%1-%2").arg(d.ano).arg((d.ano + 1) % 100, 2, 10,
                                                                 QLatin1Char('0'));
  // Turns a grade row into a Calificacion; no row gives one with nothing set. A code missing from
  // the scale does not stop the reading, but leaves a notice in n.Avisos.
  auto califica = [&](const FilaNota* fila, const QString& asig, bool extraordinaria) {
    Calificacion c;
    if (!fila) return c;
    c.Fila = true;
    c.Codigo = fila->not1;
    if (!fila->not5.isEmpty()) {
      const auto m = k.notas.constFind(ClaveNotas(n.Nivel, u'5', fila->not5));
      if (m != k.notas.cend()) c.Medida = m->abrev;
    }
    // Checked after NOT5, so a row without a grade can still bring its Medida.
    if (c.Codigo.isEmpty()) return c;
    CalificaCodigo(k, n.Nivel, c);
    if (!c.Conocida) {
      n.Avisos << u("%1: la nota «%2» de %3 (%4) no existe en NOTAS de %5; cuenta como no "
                    "aprobada, con valor 0.")
                      .arg(anoTexto, c.Codigo, asig, NombreConvocatoria(extraordinaria), n.Nivel);
    }
    return c;
  };
  // The plan of the pupil's own course serves for everything, except for a pending subject of
  // another course when the option asks for that course's plan.
  auto planDe = [&](const AsignaturaAno& a) -> const PlanCurso& {
    if (!Opciones.PlanDelCursoPendiente || a.Clase != ClaseAsignatura::Pendiente ||
        a.Curso == n.Curso)
      return planCurso;
    return d.PlanDe(n.Nivel, a.Curso);
  };
  // Needs Asig, Clase and Curso already set, since planDe chooses by them. A subject outside the
  // plan keeps the defaults for order and marks, and one missing from ASIGNOM gets an empty name.
  auto completa = [&](AsignaturaAno& a) {
    a.Nombre = k.nombres.value(a.Asig);
    const PlanCurso& plan = planDe(a);
    const auto p = plan.constFind(a.Asig);
    if (p != plan.cend()) {
      a.EnPlan = true;
      a.Orden = p->orden;
      a.VerActas = p->verActas;
      a.Puntua = p->puntua;
    }
  };

  // Course and optional subjects: the enrolment first, then what was graded without it.
  QHash<QString, bool> vistas;  // subject -> its ALUMASG row is annulled
  PorClave(d.alumasg->tabla(), "EXPED", "EXPED", n.Exped, [&](const Fila& f) {
    const QString asig = f.texto("ASIG");
    if (vistas.contains(asig)) return;
    // Annulled subjects are noted too, before leaving: otherwise the loop over the grade rows
    // would bring them back as graded without enrolment.
    vistas.insert(asig, f.logico("ANULADA"));
    if (f.logico("ANULADA")) return;
    AsignaturaAno a;
    a.Asig = asig;
    const QString tipo = f.texto("TIPO");
    // A blank type counts as a course subject, the same as "C"; everything else is optional.
    a.Clase = (tipo.isEmpty() || tipo == u("C")) ? ClaseAsignatura::Curso
                                                 : ClaseAsignatura::Optativa;
    a.Curso = n.Curso;
    a.Exenta = f.texto("EXENTA").left(1);
    a.Matriculada = true;
    completa(a);
    a.Ordinaria = califica(FilaDe(notasO, asig, {}, false), asig, false);
    a.Extraordinaria = califica(FilaDe(notasE, asig, {}, false), asig, true);
    n.Asignaturas.append(a);
  });
  for (const QVector<FilaNota>* lista : {&notasO, &notasE})
    for (const FilaNota& f : *lista) {
      if (vistas.contains(f.asig)) continue;
      // A subject graded in both evaluations is added once, on its first appearance, and takes
      // both grades there.
      vistas.insert(f.asig, false);
      AsignaturaAno a;
      a.Asig = f.asig;
      a.Curso = n.Curso;
      completa(a);
      a.Ordinaria = califica(FilaDe(notasO, f.asig, {}, false), f.asig, false);
      a.Extraordinaria = califica(FilaDe(notasE, f.asig, {}, false), f.asig, true);
      n.Asignaturas.append(a);
    }

  // Pending subjects of earlier courses, as that year's ALUMASGP holds them.
  QHash<QString, bool> pendientes;  // subject + course -> annulled
  // Adds one pending subject. Its grades are matched by subject and course, because the same
  // subject can be pending from more than one course.
  auto pendiente = [&](const QString& asig, const QString& curso, const QString& exenta,
                       bool matriculada) {
    AsignaturaAno a;
    a.Asig = asig;
    a.Clase = ClaseAsignatura::Pendiente;
    a.Curso = curso;
    a.Exenta = exenta;
    a.Matriculada = matriculada;
    completa(a);
    a.Ordinaria = califica(FilaDe(pendO, asig, curso, true), asig, false);
    a.Extraordinaria = califica(FilaDe(pendE, asig, curso, true), asig, true);
    n.Asignaturas.append(a);
  };
  PorClave(d.alumasgp->tabla(), "EXPED", "EXPED", n.Exped, [&](const Fila& f) {
    const QString asig = f.texto("ASIG"), curso = f.texto("CURSO");
    const QString clave = asig + u'\x1f' + curso;
    if (pendientes.contains(clave)) return;
    // As with the course subjects, an annulled row is remembered so that its grades do not bring
    // it back below.
    pendientes.insert(clave, f.logico("ANULADA"));
    if (!f.logico("ANULADA")) pendiente(asig, curso, f.texto("EXENTA").left(1), true);
  });
  for (const QVector<FilaNota>* lista : {&pendO, &pendE})
    for (const FilaNota& f : *lista) {
      const QString clave = f.asig + u'\x1f' + f.curso;
      // A row without a grade does not add a pending subject, unlike in the loop for course
      // subjects, where the row itself is enough.
      if (pendientes.contains(clave) || f.not1.isEmpty()) continue;
      pendientes.insert(clave, false);
      pendiente(f.asig, f.curso, {}, false);
    }
  return n;
}

// Goes through the centre's years and collects those in which the pupil appears. Each year gets
// its own short-lived reader, which opens only ALUMNOS. A blank number gives an empty result.
AnosDelAlumno AnosDelAlumnoEnCentro(const common::ContextoPrincipal& p, const QString& Exped) {
  AnosDelAlumno r;
  if (Clipper::AllTrim(Exped).isEmpty()) return r;
  for (const common::AnoEscolar& a : common::AnosDelCentro(p)) {
    try {
      AnoDelAlumno fila;
      if (LectorAno(a.Carpeta, a.Ano).Busca(Exped, fila)) r.Anos.append(fila);
    } catch (const std::exception& e) {
      r.Notas << QStringLiteral("%1-%2: %3")
                     .arg(a.Ano)
                     .arg((a.Ano + 1) % 100, 2, 10, QLatin1Char('0'))
                     .arg(QString::fromUtf8(e.what()));
    }
  }
  return r;
}

// Does the same search as Leer but opens only the two tables it needs, on every call.
EvaluacionCurso EvalKeyAndDateForCourse(const QString& Carpeta, const QString& Nivel,
                                        const QString& Curso, const QString& Tipo) {
  TablaAno evaluaci(Carpeta, "EVALUACI");
  TablaAno evaldate(Carpeta, "EVALDATE");
  return EvaluacionDe(evaluaci.tabla(), evaldate.tabla(), Nivel, Curso, Tipo);
}

// Opens the year for a single pupil and closes it again; for several pupils of one year, a
// LectorAno that is kept avoids reading the lookups each time.
NotasAno LeerNotasAno(const QString& Carpeta, int Ano, const QString& Exped,
                      const OpcionesNotasAno& Opciones) {
  return LectorAno(Carpeta, Ano).Leer(Exped, Opciones);
}

struct EscalaYPlan::Datos {
  Escala k;
  PlanCurso plan;
  QString nivel;
};

// Everything is read here and the tables are closed on return, so later queries work from memory
// and do not see changes made to the folder.
EscalaYPlan::EscalaYPlan(const QString& Carpeta, const QString& Nivel, const QString& Curso)
    : d_(std::make_unique<Datos>()) {
  d_->nivel = core::trimRight(Nivel);
  d_->k = LeerEscala(Carpeta);
  TablaAno asigcur(Carpeta, "ASIGCUR");
  d_->plan = LeerPlan(asigcur.tabla(), d_->nivel, core::trimRight(Curso));
}

EscalaYPlan::~EscalaYPlan() = default;

// A blank code gives an empty result. No notice is left for an unknown one, so the caller has to
// check Conocida.
Calificacion EscalaYPlan::Califica(const QString& Codigo) const {
  Calificacion c;
  c.Codigo = Clipper::AllTrim(Codigo);
  if (!c.Codigo.isEmpty()) CalificaCodigo(d_->k, d_->nivel, c);
  return c;
}

// A subject that is not in the plan does not count, the same as one marked so.
bool EscalaYPlan::Puntua(const QString& Asig) const {
  const auto p = d_->plan.constFind(Clipper::AllTrim(Asig));
  return p != d_->plan.cend() && p->puntua;
}

// Works out the average with and without religion. Subjects valued 6 and 7 that count, plus
// religion with 9, give 13 / 2 = 6.5 without it and 22 / 3 = 7.33 with it.
Medias CalcularMedias(const QVector<NotaParaMedia>& notas, const QString& Religion) {
  Medias m;
  const QString religion = Clipper::AllTrim(Religion).isEmpty() ? u("RE")
                                                                 : Clipper::AllTrim(Religion);
  double sumaSin = 0, sumaCon = 0;
  int cuentaSin = 0, cuentaCon = 0;
  for (const NotaParaMedia& n : notas) {
    // Comes before the pass check, so an exempt subject neither counts nor fails the pupil.
    if (!n.Exenta.isEmpty()) continue;
    // One failed subject ends the calculation with no averages, even if it does not count towards
    // them. HayReligion is cleared so that the result does not depend on whether religion came
    // earlier in the list.
    if (!n.Aprobada) {
      m.Suspenso = true;
      m.HayReligion = false;
      return m;
    }
    // Religion enters only the second average, and does so whatever its Puntua says.
    if (Clipper::AllTrim(n.Asig) == religion) {
      sumaCon += n.Valor;
      ++cuentaCon;
      m.HayReligion = true;
    } else if (n.Puntua) {
      sumaSin += n.Valor;
      sumaCon += n.Valor;
      ++cuentaSin;
      ++cuentaCon;
    }
  }
  m.SinReligion = cuentaSin ? Clipper::Redondea2(sumaSin / cuentaSin) : 0;
  // Without religion this stays 0 instead of repeating the other average; the count check avoids
  // dividing by zero.
  m.ConReligion = (m.HayReligion && cuentaCon) ? Clipper::Redondea2(sumaCon / cuentaCon) : 0;
  return m;
}

}  // namespace tav::pupils
