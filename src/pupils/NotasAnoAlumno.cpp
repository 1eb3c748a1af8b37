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
  if (clave.isEmpty()) return;
  dbf::Cursor c(t, u(tag));
  c.findNearest(clave);
  for (; !c.eof() && c.recno() != 0; c.next()) {
    const Fila f(c);
    if (f.texto(campo) != clave) {
      if (!f.texto(campo).startsWith(clave)) break;
      continue;
    }
    hacer(f);
  }
}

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

// The lookups of a year: scale, subject names, study plan of the pupil's course.
struct Catalogos {
  QHash<QString, NotaEscala> notas;  // by NIVTIPCLAV
  QHash<QString, QString> nombres;   // ASIGNOM by COD
  QHash<QString, Plan> plan;         // ASIGCUR of NIV_CUR = level + course, by CODASIG
};

QHash<QString, Plan> LeerPlan(const QString& carpeta, const QString& nivel, const QString& curso) {
  QHash<QString, Plan> plan;
  TablaAno asigcur(carpeta, "ASIGCUR");
  PorClave(asigcur.tabla(), "NIV_CUR", "NIV_CUR", nivel + curso, [&](const Fila& f) {
    plan.insert(f.texto("CODASIG"),
                {int(f.numero("ORDEN")), f.logico("VER_ACTAS"), f.logico("PUNTUA")});
  });
  return plan;
}

Catalogos LeerCatalogos(const QString& carpeta, const QString& nivel, const QString& curso) {
  Catalogos k;
  {
    TablaAno notas(carpeta, "NOTAS");
    bool conIndice = false;
    for (const QString& tag : notas.tabla().tagNames())
      conIndice = conIndice || tag.compare(u("NIVTIPCLAV"), Qt::CaseInsensitive) == 0;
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
  k.plan = LeerPlan(carpeta, nivel, curso);
  return k;
}

// The code's type-1 grade in the scale of the level; Conocida false when the scale lacks it.
void CalificaCodigo(const Catalogos& k, const QString& nivel, Calificacion& c) {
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

struct FilaNota {
  QString asig, curso, not1, not5;
};

// The grade rows of one evaluation key in ALUMNOT or ALUMNOTP.
QVector<FilaNota> LeerFilasNota(const QString& carpeta, const char* tabla, const QString& clave,
                                bool conCurso) {
  QVector<FilaNota> filas;
  TablaAno t(carpeta, tabla);
  PorClave(t.tabla(), "EXPEDEVAL", "EXPEDEVAL", clave, [&](const Fila& f) {
    filas.append({f.texto("ASIG"), conCurso ? f.texto("CURSO") : QString(), f.texto("NOT1"),
                  f.texto("NOT5")});
  });
  return filas;
}

const FilaNota* Busca(const QVector<FilaNota>& filas, const QString& asig, const QString& curso,
                      bool conCurso) {
  for (const FilaNota& f : filas)
    if (f.asig == asig && (!conCurso || f.curso == curso)) return &f;
  return nullptr;
}

QString NombreConvocatoria(bool extraordinaria) {
  return extraordinaria ? u("extraordinaria") : u("ordinaria");
}

}  // namespace

QString Calificacion::EnLetra() const {
  return Descripcion.isEmpty() ? QString() : Clipper::TextBefore(Descripcion, u("-"));
}

QString Calificacion::EnNumero() const {
  return Descripcion.isEmpty() ? QString() : Clipper::TextAfter(Descripcion, u("-"));
}

QString NotasAno::AnoAcademico() const {
  return QString::number(Ano) + u("/") + QString::number(Ano + 1);
}

AnosDelAlumno AnosDelAlumnoEnCentro(const common::ContextoPrincipal& p, const QString& Exped) {
  AnosDelAlumno r;
  const QString exped = Clipper::AllTrim(Exped);
  if (exped.isEmpty()) return r;
  for (const common::AnoEscolar& a : common::AnosDelCentro(p)) {
    try {
      TablaAno alumnos(a.Carpeta, "ALUMNOS");
      dbf::Cursor c(alumnos.tabla(), u("EXPED"));
      if (!c.findKey(exped)) continue;
      const Fila f(c);
      if (f.texto("EXPED") != exped) continue;
      r.Anos.append({a.Ano, a.Carpeta, f.texto("NIVEL"), f.texto("CURSO"), f.texto("GRUPO"),
                     f.texto("BAJA")});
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
  const QString nivel = core::trimRight(Nivel), tipo = Clipper::AllTrim(Tipo);
  const QString curso = core::trimRight(Curso);
  EvaluacionCurso r;
  bool hallada = false;
  PorClave(evaluaci.tabla(), "NIVEL", "NIVEL", nivel, [&](const Fila& f) {
    if (hallada || f.texto("TIPO") != tipo) return;
    const QString clave = core::trimRight(Clipper::PadR(f.texto("NIVELCLAVE"), 8) + curso);
    PorClave(evaldate.tabla(), "NIVEVALCUR", "NIVEVALCUR", clave, [&](const Fila& d) {
      if (hallada) return;
      hallada = true;
      r.Clave = Clipper::AllTrim(Clipper::Left(f.texto("CLAVE"), 2));
      const QDate fecha = d.fecha("FECHA");
      if (fecha.isValid()) r.Fecha = fecha.toString(u("dd/MM/yyyy"));
    });
  });
  return r;
}

NotasAno LeerNotasAno(const QString& Carpeta, int Ano, const QString& Exped,
                      const OpcionesNotasAno& Opciones) {
  NotasAno n;
  n.Ano = Ano;
  n.Carpeta = Carpeta;
  n.Exped = Clipper::AllTrim(Exped);
  {
    TablaAno alumnos(Carpeta, "ALUMNOS");
    dbf::Cursor c(alumnos.tabla(), u("EXPED"));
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
  {
    TablaAno nivcur(Carpeta, "NIVCUR");
    PorClave(nivcur.tabla(), "NIVCURSO", "NIVCURSO", n.Nivel + n.Curso,
             [&](const Fila& f) { n.NumCurso = int(f.numero("NUMCUR")); });
    TablaAno niveles(Carpeta, "NIVELES");
    PorClave(niveles.tabla(), "NIVELES", "NIVELES", n.Nivel,
             [&](const Fila& f) { n.DescripcionNivel = f.texto("DESCRIPCIO"); });
    TablaAno centro(Carpeta, "CENTRO");
    dbf::Cursor c(centro.tabla());
    if (c.first() && c.recno() != 0) {
      const Fila f(c);
      n.Lugar = f.texto("CIUDAD");
      n.Director = f.texto("DIRECTOR");
      n.Secretario = f.texto("SECRETARIO");
    }
  }
  n.Ordinaria = EvalKeyAndDateForCourse(Carpeta, n.Nivel, n.Curso, u("O"));
  n.Extraordinaria = EvalKeyAndDateForCourse(Carpeta, n.Nivel, n.Curso, u("E"));
  const QString claveO =
      n.Ordinaria.Clave.isEmpty() ? QString() : Clipper::PadR(n.Exped, 6) + n.Ordinaria.Clave;
  const QString claveE = n.Extraordinaria.Clave.isEmpty()
                             ? QString()
                             : Clipper::PadR(n.Exped, 6) + n.Extraordinaria.Clave;

  {
    TablaAno alumobs(Carpeta, "ALUMOBS");
    auto promociona = [&](const QString& clave) {
      bool si = false;
      PorClave(alumobs.tabla(), "EXPEDEVAL", "EXPEDEVAL", clave, [&](const Fila& f) {
        const QString promo = f.texto("PROMO");
        if (!promo.isEmpty()) si = u("12S").contains(promo.at(0));
      });
      return si;
    };
    n.PromocionOrdinaria = promociona(claveO);
    n.PromocionExtraordinaria = promociona(claveE);
  }

  const Catalogos k = LeerCatalogos(Carpeta, n.Nivel, n.Curso);
  const QVector<FilaNota> notasO = LeerFilasNota(Carpeta, "ALUMNOT", claveO, false);
  const QVector<FilaNota> notasE = LeerFilasNota(Carpeta, "ALUMNOT", claveE, false);
  const QVector<FilaNota> pendO = LeerFilasNota(Carpeta, "ALUMNOTP", claveO, true);
  const QVector<FilaNota> pendE = LeerFilasNota(Carpeta, "ALUMNOTP", claveE, true);

  const QString anoTexto = QStringLiteral("%1-%2").arg(Ano).arg((Ano + 1) % 100, 2, 10,
                                                               QLatin1Char('0'));
  auto califica = [&](const FilaNota* fila, const QString& asig, bool extraordinaria) {
    Calificacion c;
    if (!fila) return c;
    c.Fila = true;
    c.Codigo = fila->not1;
    if (!fila->not5.isEmpty()) {
      const auto m = k.notas.constFind(ClaveNotas(n.Nivel, u'5', fila->not5));
      if (m != k.notas.cend()) c.Medida = m->abrev;
    }
    if (c.Codigo.isEmpty()) return c;
    CalificaCodigo(k, n.Nivel, c);
    if (!c.Conocida) {
      n.Avisos << u("%1: la nota «%2» de %3 (%4) no existe en NOTAS de %5; cuenta como no "
                    "aprobada, con valor 0.")
                      .arg(anoTexto, c.Codigo, asig, NombreConvocatoria(extraordinaria), n.Nivel);
    }
    return c;
  };
  QHash<QString, QHash<QString, Plan>> planesPendientes;  // by course, read when first needed
  auto planDe = [&](const AsignaturaAno& a) -> const QHash<QString, Plan>& {
    if (!Opciones.PlanDelCursoPendiente || a.Clase != ClaseAsignatura::Pendiente ||
        a.Curso == n.Curso)
      return k.plan;
    auto it = planesPendientes.find(a.Curso);
    if (it == planesPendientes.end())
      it = planesPendientes.insert(a.Curso, LeerPlan(Carpeta, n.Nivel, a.Curso));
    return *it;
  };
  auto completa = [&](AsignaturaAno& a) {
    a.Nombre = k.nombres.value(a.Asig);
    const QHash<QString, Plan>& plan = planDe(a);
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
  {
    TablaAno alumasg(Carpeta, "ALUMASG");
    PorClave(alumasg.tabla(), "EXPED", "EXPED", n.Exped, [&](const Fila& f) {
      const QString asig = f.texto("ASIG");
      if (vistas.contains(asig)) return;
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
      completa(a);
      a.Ordinaria = califica(Busca(notasO, asig, {}, false), asig, false);
      a.Extraordinaria = califica(Busca(notasE, asig, {}, false), asig, true);
      n.Asignaturas.append(a);
    });
  }
  for (const QVector<FilaNota>* lista : {&notasO, &notasE})
    for (const FilaNota& f : *lista) {
      if (vistas.contains(f.asig)) continue;
      vistas.insert(f.asig, false);
      AsignaturaAno a;
      a.Asig = f.asig;
      a.Curso = n.Curso;
      completa(a);
      a.Ordinaria = califica(Busca(notasO, f.asig, {}, false), f.asig, false);
      a.Extraordinaria = califica(Busca(notasE, f.asig, {}, false), f.asig, true);
      n.Asignaturas.append(a);
    }

  // Pending subjects of earlier courses, as that year's ALUMASGP holds them.
  QHash<QString, bool> pendientes;  // subject + course -> annulled
  auto pendiente = [&](const QString& asig, const QString& curso, const QString& exenta,
                       bool matriculada) {
    AsignaturaAno a;
    a.Asig = asig;
    a.Clase = ClaseAsignatura::Pendiente;
    a.Curso = curso;
    a.Exenta = exenta;
    a.Matriculada = matriculada;
    completa(a);
    a.Ordinaria = califica(Busca(pendO, asig, curso, true), asig, false);
    a.Extraordinaria = califica(Busca(pendE, asig, curso, true), asig, true);
    n.Asignaturas.append(a);
  };
  {
    TablaAno alumasgp(Carpeta, "ALUMASGP");
    PorClave(alumasgp.tabla(), "EXPED", "EXPED", n.Exped, [&](const Fila& f) {
      const QString asig = f.texto("ASIG"), curso = f.texto("CURSO");
      const QString clave = asig + u'\x1f' + curso;
      if (pendientes.contains(clave)) return;
      pendientes.insert(clave, f.logico("ANULADA"));
      if (!f.logico("ANULADA")) pendiente(asig, curso, f.texto("EXENTA").left(1), true);
    });
  }
  for (const QVector<FilaNota>* lista : {&pendO, &pendE})
    for (const FilaNota& f : *lista) {
      const QString clave = f.asig + u'\x1f' + f.curso;
      if (pendientes.contains(clave) || f.not1.isEmpty()) continue;
      pendientes.insert(clave, false);
      pendiente(f.asig, f.curso, {}, false);
    }
  return n;
}

struct EscalaYPlan::Datos {
  Catalogos k;
  QString nivel;
};

EscalaYPlan::EscalaYPlan(const QString& Carpeta, const QString& Nivel, const QString& Curso)
    : d_(std::make_unique<Datos>()) {
  d_->nivel = core::trimRight(Nivel);
  d_->k = LeerCatalogos(Carpeta, d_->nivel, core::trimRight(Curso));
}

EscalaYPlan::~EscalaYPlan() = default;

Calificacion EscalaYPlan::Califica(const QString& Codigo) const {
  Calificacion c;
  c.Codigo = Clipper::AllTrim(Codigo);
  if (!c.Codigo.isEmpty()) CalificaCodigo(d_->k, d_->nivel, c);
  return c;
}

bool EscalaYPlan::Puntua(const QString& Asig) const {
  const auto p = d_->k.plan.constFind(Clipper::AllTrim(Asig));
  return p != d_->k.plan.cend() && p->puntua;
}

Medias CalcularMedias(const QVector<NotaParaMedia>& notas, const QString& Religion) {
  Medias m;
  const QString religion = Clipper::AllTrim(Religion).isEmpty() ? u("RE")
                                                                 : Clipper::AllTrim(Religion);
  double sumaSin = 0, sumaCon = 0;
  int cuentaSin = 0, cuentaCon = 0;
  for (const NotaParaMedia& n : notas) {
    if (!n.Exenta.isEmpty()) continue;
    if (!n.Aprobada) {
      m.Suspenso = true;
      m.HayReligion = false;
      return m;
    }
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
  m.ConReligion = (m.HayReligion && cuentaCon) ? Clipper::Redondea2(sumaCon / cuentaCon) : 0;
  return m;
}

}  // namespace tav::pupils
