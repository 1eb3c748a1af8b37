/*
 * Reads from the DBF tables of a school year's folder what that year holds about a pupil, and
 * works out averages from grades. A LectorAno opens only ALUMNOS at first; Leer opens the rest
 * when it finds its first pupil and keeps tables, grade scales, study plans and evaluations for
 * the following ones. Each reading goes through a Lectura whose steps run in a fixed order: the
 * pupil's level and course give the evaluations, these the keys of the grade rows, and those feed
 * the subjects. EscalaYPlan and the free functions reuse the same helpers for single questions,
 * and CalcularMedias works without tables.
 */
#include "pupils/expediente/NotasAnoAlumno.h"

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

using tav::core::u;

// One table of a year's folder, open read-only, with its fields read by name.
class TablaAno {
 public:
  TablaAno(const QString& carpeta, const char* nombre)
      : tabla_(dbf::Table::open(QDir(carpeta).filePath(u(nombre) + u(".DBF")),
                                {dbf::OpenMode::ReadOnly})) {}
  dbf::Table& tabla() { return *tabla_; }

 private:
  std::unique_ptr<dbf::Table> tabla_;
};

// Reads the fields of the row a cursor stands on.
class Fila {
 public:
  explicit Fila(const dbf::Cursor& c) : r_(c.record()) {}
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
  // An empty key would be a prefix of every row; returning here is what makes an undefined
  // evaluation give no grades at all.
  if (clave.isEmpty()) return;
  dbf::Cursor c(t, u(tag));
  c.findNearest(clave);
  for (; !c.eof() && c.recno() != 0; c.next()) {
    const Fila f(c);
    // The tag must be ordered by `campo`. With key "ESO1" a row "ESO10" only begins with it and is
    // passed over, while "ESO2" shows that the keys sought are behind and ends the walk. `hacer`
    // can't stop it, so callers that want one row keep a flag.
    if (f.texto(campo) != clave) {
      if (!f.texto(campo).startsWith(clave)) break;
      continue;
    }
    hacer(f);
  }
}

// Level "ESO", type '1' and code "7" give "ESO17"; the parts are joined without padding and the
// result is cut to seven characters.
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

PlanCurso LeerPlan(dbf::Table& asigcur, const QString& nivel, const QString& curso) {
  PlanCurso plan;
  PorClave(asigcur, "NIV_CUR", "NIV_CUR", nivel + curso, [&](const Fila& f) {
    plan.insert(f.texto("CODASIG"),
                {int(f.numero("ORDEN")), f.logico("VER_ACTAS"), f.logico("PUNTUA")});
  });
  return plan;
}

Escala LeerEscala(const QString& carpeta) {
  Escala k;
  {
    TablaAno notas(carpeta, "NOTAS");
    bool conIndice = false;
    // The year's NOTAS is refused unless it has the NIVTIPCLAV tag, in upper or lower case; the
    // error tells the user to transfer that year's data.
    for (const QString& tag : notas.tabla().tagNames())
      conIndice = conIndice || tag.compare(u("NIVTIPCLAV"), Qt::CaseInsensitive) == 0;
    if (!conIndice)
      throw core::UserError(u("Las notas del curso de ") + carpeta +
                            u(" no tienen el índice que ordena las calificaciones por nivel.") +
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
  // The caller has set c.Codigo and left the rest at its defaults. For an unknown code the code
  // itself stands as abbreviation and text, and Descripcion stays empty, so EnLetra and EnNumero
  // give nothing.
  const auto e = k.notas.constFind(ClaveNotas(nivel, u'1', c.Codigo));
  if (e == k.notas.cend()) {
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

EvaluacionCurso EvaluacionDe(dbf::Table& evaluaci, dbf::Table& evaldate, const QString& Nivel,
                             const QString& Curso, const QString& Tipo) {
  const QString nivel = core::trimRight(Nivel), tipo = Clipper::AllTrim(Tipo);
  const QString curso = core::trimRight(Curso);
  EvaluacionCurso r;
  bool hallada = false;
  PorClave(evaluaci, "NIVEL", "NIVEL", nivel, [&](const Fila& f) {
    // PorClave goes on after a match, so `hallada` makes the first evaluation of the type that has
    // an EVALDATE row for the course the one kept.
    if (hallada || f.texto("TIPO") != tipo) return;
    // NIVEVALCUR holds the evaluation padded to eight characters and then the course: a NIVELCLAVE
    // of six characters gets two blanks before it. The right trim is needed because PorClave
    // compares with the field already trimmed, which matters when the course is blank.
    const QString clave = core::trimRight(Clipper::PadR(f.texto("NIVELCLAVE"), 8) + curso);
    PorClave(evaldate, "NIVEVALCUR", "NIVEVALCUR", clave, [&](const Fila& d) {
      if (hallada) return;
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
  // The course is read only from the pending grades, where the same subject may appear for several
  // courses and FilaDe has to tell them apart.
  QVector<FilaNota> filas;
  PorClave(t, "EXPEDEVAL", "EXPEDEVAL", clave, [&](const Fila& f) {
    filas.append({f.texto("ASIG"), conCurso ? f.texto("CURSO") : QString(), f.texto("NOT1"),
                  f.texto("NOT5")});
  });
  return filas;
}

// Points into `filas`, so it lasts only while that list is unchanged; null when the subject has no
// row, which Califica accepts.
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

// The scale's description carries both forms around a dash: "Notable-7" gives "Notable" here and
// "7" in EnNumero. Without a description both are empty.
QString Calificacion::EnLetra() const {
  return Descripcion.isEmpty() ? QString() : Clipper::TextBefore(Descripcion, u("-"));
}

QString Calificacion::EnNumero() const {
  return Descripcion.isEmpty() ? QString() : Clipper::TextAfter(Descripcion, u("-"));
}

QString NotasAno::AnoAcademico() const {
  return QString::number(Ano) + u("/") + QString::number(Ano + 1);
}

// State of one year shared by all the readings of a LectorAno. Constructing it opens ALUMNOS
// alone, so asking whether a year has a pupil touches no other table.
struct LectorAno::Datos {
  Datos(const QString& c, int a) : carpeta(c), ano(a), alumnos(c, "ALUMNOS") {}

  QString carpeta;
  int ano;
  TablaAno alumnos;
  // The rest is opened, and the year's lookups read, when the first pupil's grades are asked.
  bool abiertas = false;
  std::unique_ptr<TablaAno> nivcur, niveles, evaluaci, evaldate, alumobs, asigcur, alumnot,
      alumnotp, alumasg, alumasgp;
  QString lugar, director, secretario;
  Escala escala;
  QHash<QString, PlanCurso> planes;             // by level + course
  QHash<QString, EvaluacionCurso> evaluaciones;  // by level, course and type

  // One pupil's reading of the year, step by step (LectorAno::Leer).
  struct Lectura;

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
    // Throws when the scale has no index, with `abiertas` still false, so the next reading starts
    // opening from the top again.
    escala = LeerEscala(carpeta);
    abre(asigcur, "ASIGCUR");
    abre(alumnot, "ALUMNOT");
    abre(alumnotp, "ALUMNOTP");
    abre(alumasg, "ALUMASG");
    abre(alumasgp, "ALUMASGP");
    abiertas = true;
  }

  // Reads a plan once per course and keeps an empty one too. The reference points into the cache,
  // and a later call that inserts may move the entries, so it should be used at once.
  const PlanCurso& PlanDe(const QString& nivel, const QString& curso) {
    const QString clave = nivel + curso;
    auto it = planes.find(clave);
    if (it == planes.end()) it = planes.insert(clave, LeerPlan(asigcur->tabla(), nivel, curso));
    return *it;
  }

  const EvaluacionCurso& EvaluacionDeCurso(const QString& nivel, const QString& curso,
                                           const QString& tipo) {
    // The separator keeps different triples apart: level "A" with course "B1" and level "AB" with
    // course "1" would otherwise share a key.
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

// Works on ALUMNOS alone and leaves `fila` untouched when the pupil isn't there. A key search may
// stop at a longer number that begins with this one, so the field is compared again.
bool LectorAno::Busca(const QString& Exped, AnoDelAlumno& fila) {
  const QString exped = Clipper::AllTrim(Exped);
  if (exped.isEmpty()) return false;
  dbf::Cursor c(d_->alumnos.tabla(), u("EXPED"));
  if (!c.findKey(exped)) return false;
  const Fila f(c);
  if (f.texto("EXPED") != exped) return false;
  fila = {d_->ano, d_->carpeta, f.texto("NIVEL"), f.texto("CURSO"), f.texto("GRUPO"),
          f.texto("BAJA")};
  return true;
}

struct LectorAno::Datos::Lectura {
  // The year text pads its second half to two digits: 1999 gives (1999 + 1) % 100 = 0 and so
  // "1999-00". The objects behind the three references must outlive the Lectura, which writes its
  // results straight into `notas`.
  Lectura(Datos& datos, const OpcionesNotasAno& opciones, NotasAno& notas)
      : d(datos), Opciones(opciones), n(notas),
        anoTexto(QStringLiteral("%1-%2").arg(datos.ano).arg((datos.ano + 1) % 100, 2, 10,
                                                             QLatin1Char('0'))) {}

  Datos& d;
  const OpcionesNotasAno& Opciones;
  NotasAno& n;
  const QString anoTexto;  // "2023-24", for the warnings
  QString claveO, claveE;  // EXPEDEVAL of the two final evaluations; empty when undefined
  QVector<FilaNota> notasO, notasE, pendO, pendE;

  // The pupil's row of ALUMNOS; false when the year does not have him.
  bool LeeAlumno() {
    dbf::Cursor c(d.alumnos.tabla(), u("EXPED"));
    if (n.Exped.isEmpty() || !c.findKey(n.Exped) || Fila(c).texto("EXPED") != n.Exped)
      return false;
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
    return true;
  }

  // The course, the level, the school, the two final evaluations and their promotion decisions.
  void LeeCurso() {
    PorClave(d.nivcur->tabla(), "NIVCURSO", "NIVCURSO", n.Nivel + n.Curso,
             [&](const Fila& f) { n.NumCurso = int(f.numero("NUMCUR")); });
    PorClave(d.niveles->tabla(), "NIVELES", "NIVELES", n.Nivel,
             [&](const Fila& f) { n.DescripcionNivel = f.texto("DESCRIPCIO"); });
    n.Lugar = d.lugar;
    n.Director = d.director;
    n.Secretario = d.secretario;
    n.Ordinaria = d.EvaluacionDeCurso(n.Nivel, n.Curso, u("O"));
    n.Extraordinaria = d.EvaluacionDeCurso(n.Nivel, n.Curso, u("E"));
    // EXPEDEVAL is the pupil's number padded to six characters plus the evaluation code: "123"
    // with "3A" gives "123   3A". Without an evaluation the key stays empty, and PorClave then
    // finds neither grades nor a promotion.
    const auto clave = [&](const EvaluacionCurso& e) {
      return e.Clave.isEmpty() ? QString() : Clipper::PadR(n.Exped, 6) + e.Clave;
    };
    claveO = clave(n.Ordinaria);
    claveE = clave(n.Extraordinaria);
    n.PromocionOrdinaria = Promociona(claveO);
    n.PromocionExtraordinaria = Promociona(claveE);
  }

  // PROMO of the card "1", "2" or "S".
  bool Promociona(const QString& clave) {
    // Rows with a blank PROMO decide nothing; among the others the last one read wins, by its
    // first character alone.
    bool si = false;
    PorClave(d.alumobs->tabla(), "EXPEDEVAL", "EXPEDEVAL", clave, [&](const Fila& f) {
      const QString promo = f.texto("PROMO");
      if (!promo.isEmpty()) si = u("12S").contains(promo.at(0));
    });
    return si;
  }

  void LeeNotas() {
    notasO = LeerFilasNota(d.alumnot->tabla(), claveO, false);
    notasE = LeerFilasNota(d.alumnot->tabla(), claveE, false);
    pendO = LeerFilasNota(d.alumnotp->tabla(), claveO, true);
    pendE = LeerFilasNota(d.alumnotp->tabla(), claveE, true);
  }

  // A grade row as the year's scale describes it; a code the scale lacks adds a warning.
  Calificacion Califica(const FilaNota* fila, const QString& asig, bool extraordinaria) {
    const Escala& k = d.escala;
    Calificacion c;
    if (!fila) return c;
    // Tells a row without a grade from no row at all; the certificates need the difference to
    // state an exemption again in the extraordinary session.
    c.Fila = true;
    c.Codigo = fila->not1;
    if (!fila->not5.isEmpty()) {
      const auto m = k.notas.constFind(ClaveNotas(n.Nivel, u'5', fila->not5));
      if (m != k.notas.cend()) c.Medida = m->abrev;
    }
    if (c.Codigo.isEmpty()) return c;
    CalificaCodigo(k, n.Nivel, c);
    if (!c.Conocida) {
      n.Avisos << u("%1: la nota «%2» de %3 (%4) no existe en las calificaciones de %5; cuenta como no "
                    "aprobada, con valor 0.")
                      .arg(anoTexto, c.Codigo, asig, NombreConvocatoria(extraordinaria), n.Nivel);
    }
    return c;
  }

  // The subject's name and its place in the study plan it is counted by.
  void Completa(AsignaturaAno& a) {
    a.Nombre = d.escala.nombres.value(a.Asig);
    // With the option set, a pending subject takes order and counting from the plan of the course
    // it comes from: a pupil in course 3 with one pending from course 2 reads the plan of 2.
    // Otherwise the plan of the pupil's own course serves. The level is the pupil's present one in
    // both cases.
    const bool planPropio = !Opciones.PlanDelCursoPendiente ||
                            a.Clase != ClaseAsignatura::Pendiente || a.Curso == n.Curso;
    const PlanCurso& plan = d.PlanDe(n.Nivel, planPropio ? n.Curso : a.Curso);
    const auto p = plan.constFind(a.Asig);
    if (p != plan.cend()) {
      a.EnPlan = true;
      a.Orden = p->orden;
      a.VerActas = p->verActas;
      a.Puntua = p->puntua;
    }
  }

  // A subject with its two final grades, `curso` given for a pending subject.
  void Anade(AsignaturaAno a, const QVector<FilaNota>& o, const QVector<FilaNota>& e,
             const QString& curso, bool pendiente) {
    Completa(a);
    a.Ordinaria = Califica(FilaDe(o, a.Asig, curso, pendiente), a.Asig, false);
    a.Extraordinaria = Califica(FilaDe(e, a.Asig, curso, pendiente), a.Asig, true);
    n.Asignaturas.append(a);
  }

  // Course and optional subjects: the enrolment first, then what was graded without it.
  void AsignaturasDelCurso() {
    QHash<QString, bool> vistas;  // subject -> its ALUMASG row is annulled
    PorClave(d.alumasg->tabla(), "EXPED", "EXPED", n.Exped, [&](const Fila& f) {
      const QString asig = f.texto("ASIG");
      if (vistas.contains(asig)) return;
      // Noted before the annulment is tested, so that grades left for an annulled subject don't
      // bring it back in the loop below. If a subject has several rows, the first decides.
      vistas.insert(asig, f.logico("ANULADA"));
      if (f.logico("ANULADA")) return;
      AsignaturaAno a;
      a.Asig = asig;
      const QString tipo = f.texto("TIPO");
      a.Clase = (tipo.isEmpty() || tipo == u("C")) ? ClaseAsignatura::Curso
                                                   : ClaseAsignatura::Optativa;
      a.Curso = n.Curso;
      a.Exenta = f.texto("EXENTA").left(1);
      a.Matriculada = true;
      Anade(a, notasO, notasE, {}, false);
    });
    // Graded subjects without an enrolment row come after the enrolled ones, ordinary session
    // first; one found in both lists is added once, as Anade already takes both grades.
    for (const QVector<FilaNota>* lista : {&notasO, &notasE})
      for (const FilaNota& f : *lista) {
        if (vistas.contains(f.asig)) continue;
        vistas.insert(f.asig, false);
        AsignaturaAno a;
        a.Asig = f.asig;
        a.Curso = n.Curso;
        Anade(a, notasO, notasE, {}, false);
      }
  }

  // Pending subjects of earlier courses, as that year's ALUMASGP holds them, then those graded
  // without a row.
  void AsignaturasPendientes() {
    // Subject and course together form the key, so a subject pending from two courses gives two
    // entries, and annulling one leaves the other.
    QHash<QString, bool> vistas;  // subject + course -> annulled
    const auto pendiente = [&](const QString& asig, const QString& curso, const QString& exenta,
                               bool matriculada) {
      AsignaturaAno a;
      a.Asig = asig;
      a.Clase = ClaseAsignatura::Pendiente;
      a.Curso = curso;
      a.Exenta = exenta;
      a.Matriculada = matriculada;
      Anade(a, pendO, pendE, curso, true);
    };
    PorClave(d.alumasgp->tabla(), "EXPED", "EXPED", n.Exped, [&](const Fila& f) {
      const QString asig = f.texto("ASIG"), curso = f.texto("CURSO");
      const QString clave = asig + u'\x1f' + curso;
      if (vistas.contains(clave)) return;
      vistas.insert(clave, f.logico("ANULADA"));
      if (!f.logico("ANULADA")) pendiente(asig, curso, f.texto("EXENTA").left(1), true);
    });
    for (const QVector<FilaNota>* lista : {&pendO, &pendE})
      for (const FilaNota& f : *lista) {
        const QString clave = f.asig + u'\x1f' + f.curso;
        // A row without a grade is passed over without noting it, so the extraordinary list can
        // still add the subject if it was graded there.
        if (vistas.contains(clave) || f.not1.isEmpty()) continue;
        vistas.insert(clave, false);
        pendiente(f.asig, f.curso, {}, false);
      }
  }
};

NotasAno LectorAno::Leer(const QString& Exped, const OpcionesNotasAno& Opciones) {
  NotasAno n;
  n.Ano = d_->ano;
  n.Carpeta = d_->carpeta;
  n.Exped = Clipper::AllTrim(Exped);
  Datos::Lectura lectura(*d_, Opciones, n);
  // Stops before Abre, so a year that doesn't have the pupil doesn't need its other tables; the
  // result then carries just the year, the folder and the number.
  if (!lectura.LeeAlumno()) return n;
  d_->Abre();
  lectura.LeeCurso();
  lectura.LeeNotas();
  lectura.AsignaturasDelCurso();
  lectura.AsignaturasPendientes();
  return n;
}

AnosDelAlumno AnosDelAlumnoEnCentro(const common::ContextoPrincipal& p, const QString& Exped) {
  AnosDelAlumno r;
  if (Clipper::AllTrim(Exped).isEmpty()) return r;
  for (const common::AnoEscolar& a : common::AnosDelCentro(p)) {
    // The guard is inside the loop: a year whose reading throws becomes a line in Notas, and the
    // remaining years are still searched.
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

EvaluacionCurso EvalKeyAndDateForCourse(const QString& Carpeta, const QString& Nivel,
                                        const QString& Curso, const QString& Tipo) {
  TablaAno evaluaci(Carpeta, "EVALUACI");
  TablaAno evaldate(Carpeta, "EVALDATE");
  return EvaluacionDe(evaluaci.tabla(), evaldate.tabla(), Nivel, Curso, Tipo);
}

// Each call opens the year anew; for several pupils of one year, a LectorAno kept between calls
// reads the scales only once.
NotasAno LeerNotasAno(const QString& Carpeta, int Ano, const QString& Exped,
                      const OpcionesNotasAno& Opciones) {
  return LectorAno(Carpeta, Ano).Leer(Exped, Opciones);
}

struct EscalaYPlan::Datos {
  Escala k;
  PlanCurso plan;
  QString nivel;
};

// Scale and plan are copied into memory here and the tables released, so Califica and Puntua read
// no files. The level is trimmed because it becomes part of the keys.
EscalaYPlan::EscalaYPlan(const QString& Carpeta, const QString& Nivel, const QString& Curso)
    : d_(std::make_unique<Datos>()) {
  d_->nivel = core::trimRight(Nivel);
  d_->k = LeerEscala(Carpeta);
  TablaAno asigcur(Carpeta, "ASIGCUR");
  d_->plan = LeerPlan(asigcur.tabla(), d_->nivel, core::trimRight(Curso));
}

EscalaYPlan::~EscalaYPlan() = default;

Calificacion EscalaYPlan::Califica(const QString& Codigo) const {
  Calificacion c;
  c.Codigo = Clipper::AllTrim(Codigo);
  // A blank code returns an empty grade. One missing from the scale comes back without Conocida
  // set and with no warning, so the caller has to look at that flag.
  if (!c.Codigo.isEmpty()) CalificaCodigo(d_->k, d_->nivel, c);
  return c;
}

bool EscalaYPlan::Puntua(const QString& Asig) const {
  const auto p = d_->plan.constFind(Clipper::AllTrim(Asig));
  return p != d_->plan.cend() && p->puntua;
}

Medias CalcularMedias(const QVector<NotaParaMedia>& notas, const QString& Religion) {
  Medias m;
  const QString religion = Clipper::AllTrim(Religion).isEmpty() ? u("RE")
                                                                 : Clipper::AllTrim(Religion);
  double sumaSin = 0, sumaCon = 0;
  int cuentaSin = 0, cuentaCon = 0;
  for (const NotaParaMedia& n : notas) {
    // Exemption is tested before the pass, so an exempt subject neither counts nor blocks the
    // averages.
    if (!n.Exenta.isEmpty()) continue;
    // One failed subject is enough, whether or not it counts: the function returns before any
    // average is worked out, and clearing HayReligion gives the same result wherever religion
    // stood in the list.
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
  // With 6 and 9 counting and a 10 in religion, SinReligion is 15 / 2 = 7.5 and ConReligion 25 / 3
  // = 8.33. With nothing to average, or no religion for the second, the result is 0.
  m.SinReligion = cuentaSin ? Clipper::Redondea2(sumaSin / cuentaSin) : 0;
  m.ConReligion = (m.HayReligion && cuentaCon) ? Clipper::Redondea2(sumaCon / cuentaCon) : 0;
  return m;
}

}  // namespace tav::pupils
