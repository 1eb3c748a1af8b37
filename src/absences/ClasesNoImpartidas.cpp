/*
 * Works out, for one group and one span of dates, how many lessons its pupils missed and why, and
 * writes the figures to five scratch tables. Calculo does the work in calcula(): the reading steps
 * load pupils, timetable and divisions into memory, the counting steps add to day lines keyed by
 * pupil, subject and date, and escribe() sums those lines up. The steps share the member lists, so
 * their order matters, and because they add to what is there an object serves for a single
 * calculation. PieDeAlumno stands apart and totals the rows of a dataset it is given.
 */
#include "absences/ClasesNoImpartidas.h"

#include <QSet>
#include <array>
#include <map>
#include <optional>

#include "absences/Absences.h"
#include "absences/RecuentoFaltas.h"
#include "common/BajaAlumno.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "data/Rows.h"
#include "data/TableDataset.h"

namespace tav::absences {

using common::Clipper::AllTrim;
using common::Clipper::Redondea2;
using data::TableDataset;
using dbf::FieldDef;

namespace {

const QString kEXPED = QStringLiteral("EXPED");

// ---- what is read ----

struct Matricula {
  QString asig, div;  // div: the pupil's division, empty or "#" for none
  // Only escribe() reads this flag. The counting steps do not look at it, so lessons missed in an
  // exempt or cancelled subject still enter the pupil's overall total.
  bool cuenta = false;  // not exempt, not cancelled: the subject has a line of its own
  // Comparisons go through this, so "#" and empty match each other; the DIV column of TempFT2 gets
  // the raw div instead.
  QString division() const { return div == QLatin1String("#") ? QString() : div; }
};

struct Alumno {
  QString exped, nombre;
  QList<Matricula> asignaturas;
  // The pupil's first enrolment in the subject, or null when he does not take it. The pointer
  // leads into asignaturas and holds only while that list is left unchanged.
  const Matricula* toma(const QString& asig) const {
    for (const Matricula& m : asignaturas)
      if (m.asig == asig) return &m;
    return nullptr;
  }
};

// A timetable slot of CLASPROF.
struct Clase {
  QString clave, asig, grupos, grupodoc;
  double sesiones = 0;
  int dia = 0, hora = 0;
  // When false, dia and hora cannot be relied on: horasAImpartir() skips the slot and
  // faltasProfesores() turns it into a warning.
  bool legible = false;  // the weekday's place after the teacher code holds something
  QString clavedh;
};

struct Division {
  QString asig, div, grupos, prof;
};

struct Actividad {
  QString cc;
  QDate desde, hasta;
  int dHora = 0, hHora = 0;
  QStringList profesores;
};

// ---- what is counted ----

struct Contador {
  // Four causes and their total. t is not derived from the others: whoever adds to a, p, ea or ep
  // must add the same amount to t, or the percentages in escribe() no longer agree with the
  // causes.
  double a = 0, p = 0, ea = 0, ep = 0, t = 0;
  void suma(const Contador& o) {
    a += o.a;
    p += o.p;
    ea += o.ea;
    ep += o.ep;
    t += o.t;
  }
};

// What one pupil missed in one subject on one day, under all causes together. Created by linea()
// and later written as one TempAFA row.
struct LineaDia {
  QString exped, asig;
  QDate dia;
  Contador c;
};

// One timetable slot lost to a teacher's absence on a date, independent of the pupils. It becomes
// a TempAFP row and is also matched against the pupils' enrolments.
struct LineaProfesor {
  QString clave, asig, div;
  QDate dia;
  double sesiones = 0;
};

class Calculo {
 public:
  // Both arguments are kept as references, so they must outlive the object. The trimmed copies
  // serve to compare table fields, while leeAlumnos() joins its key from the untrimmed values in
  // s_.
  Calculo(const common::ContextoPrincipal& p, const SeleccionClases& s)
      : p_(p), s_(s), calendario_(p) {
    turno_ = AllTrim(s.turno);
    nivel_ = AllTrim(s.nivel);
    curso_ = AllTrim(s.curso);
    grupo_ = AllTrim(s.grupo);
  }

  // The three reading steps come first because the rest work from their lists. semanas() must
  // precede horasAImpartir(), which multiplies by lectivos_, and escribe() comes last, when the
  // day lines are complete. A second call on the same object would count everything twice.
  ResultadoClases calcula() {
    leeAlumnos();
    leeHorario();
    leeDivisiones();
    semanas();
    horasAImpartir();
    faltasAlumnos();
    faltasProfesores();
    actividades();
    escribe();
    ResultadoClases r;
    r.alumnos = int(alumnos_.size());
    r.semanas = semanas_;
    r.avisos = avisos_;
    return r;
  }

 private:
  // An empty shift accepts rows of any shift; level and course are compared in any case.
  bool delCurso(const TableDataset& ds) const {
    return (turno_.isEmpty() || data::text(ds, QStringLiteral("TURNO")) == turno_) &&
           data::text(ds, QStringLiteral("NIVEL")) == nivel_ &&
           data::text(ds, QStringLiteral("CURSO")) == curso_;
  }
  // A substring test: group B is found in a GRUPOS of "ABC". With an empty group it holds for any
  // row.
  bool conGrupo(const QString& grupos) const { return grupos.contains(grupo_); }

  // The pupils whose stored group key is the one chosen; withdrawn ones no longer attend.
  void leeAlumnos() {
    const QString clave = s_.turno + s_.nivel + s_.curso + s_.grupo;
    auto alumnos = data::openTable(p_.Bases, data::kTavDatos, QStringLiteral("ALUMNOS"),
                                   QStringLiteral("TNCG"));
    auto alumasg = data::openTable(p_.Bases, data::kTavDatos, QStringLiteral("ALUMASG"), kEXPED);
    // findKey leaves the table on the first pupil of the group. With no key or no match alumnos_
    // stays empty, and the tables that depend on pupils come out without rows.
    if (clave.isEmpty() || alumnos->isEmpty() || !alumnos->findKey(clave)) return;
    // The TNCG index keeps the pupils of one group together, so the first different key ends the
    // walk.
    for (; !alumnos->eof() && data::text(*alumnos, QStringLiteral("TNCG")) == clave;
         alumnos->next()) {
      if (common::AlumnoDeBaja(*alumnos)) continue;
      Alumno a;
      a.exped = data::text(*alumnos, kEXPED);
      a.nombre = data::text(*alumnos, QStringLiteral("APELLIDO1")) + QLatin1Char(' ') +
                 data::text(*alumnos, QStringLiteral("APELLIDO2")) + QStringLiteral(", ") +
                 data::text(*alumnos, QStringLiteral("NOMBRE"));
      if (!alumasg->isEmpty()) {
        for (TableDataset& asignatura : data::walk(*alumasg, kEXPED, a.exped)) {
          Matricula m;
          m.asig = data::text(asignatura, QStringLiteral("ASIG"));
          m.div = AllTrim(data::text(asignatura, QStringLiteral("DIV")));
          // Anything but blanks in EXENTA exempts the pupil.
          m.cuenta = AllTrim(data::text(asignatura, QStringLiteral("EXENTA"))).isEmpty() &&
                     !asignatura.field(QStringLiteral("ANULADA"))->asBoolean();
          a.asignaturas << m;
        }
      }
      alumnos_ << a;
    }
  }

  void leeHorario() {
    auto clases = data::openTable(p_.Bases, data::kTavDatos, QStringLiteral("CLASPROF"),
                                  QStringLiteral("CLAVEDH"));
    clases->forEachRow([&] {
      if (!delCurso(*clases)) return true;
      Clase c;
      c.clave = data::text(*clases, QStringLiteral("CLAVE"));
      c.clavedh = data::text(*clases, QStringLiteral("CLAVEDH"));
      c.asig = data::text(*clases, QStringLiteral("ASIGNATURA"));
      c.grupos = data::text(*clases, QStringLiteral("GRUPOS"));
      c.grupodoc = data::text(*clases, QStringLiteral("GRUPODOC"));
      c.sesiones = clases->field(QStringLiteral("SESIONES"))->asFloat();
      // CLAVEDH: the teacher code as stored, then weekday and hour, two characters each.
      const QString resto = clases->field(QStringLiteral("CLAVEDH"))->asString().mid(c.clave.size());
      // The weekday is expected right-aligned in its two places. After the teacher code, " 2 3"
      // gives day 2 and hour 3, whereas a rest of "2 " has a blank in the second place and counts
      // as unreadable.
      c.legible = resto.size() >= 2 && resto.at(1) != QLatin1Char(' ');
      // Text that is not a number turns into 0, which matches no weekday, as those run from 1 to
      // 7.
      c.dia = resto.left(2).trimmed().toInt();
      c.hora = resto.mid(2, 2).trimmed().toInt();
      clases_ << c;
      return true;
    });
    auto profasig = data::openTable(p_.Bases, data::kTavDatos, QStringLiteral("PROFASIG"),
                                    QStringLiteral("CLAVE"));
    profasig->forEachRow([&] {
      // Here the group must match exactly, unlike the GRUPOS lists of the timetable, because a
      // PROFASIG row names a single group.
      if (delCurso(*profasig) && data::text(*profasig, QStringLiteral("GRUPO")) == grupo_)
        profAsig_ << std::pair{data::text(*profasig, QStringLiteral("CLAVE")),
                               data::text(*profasig, QStringLiteral("ASIGNATURA"))};
      return true;
    });
    auto profesor = data::openTable(p_.Bases, data::kTavDatos, QStringLiteral("PROFESOR"),
                                    QStringLiteral("CLAVE"));
    profesor->forEachRow([&] {
      // Only alumnoEnActividad() consults this set; the steps for absent or accompanying teachers
      // accept those who are not marked T as well.
      if (AllTrim(data::text(*profesor, QStringLiteral("TITULAR_SUST"))) == QLatin1String("T"))
        titulares_ << data::text(*profesor, QStringLiteral("CLAVE"));
      return true;
    });
  }

  // Loads the divisions of the whole course, not just those of the group, so users of the list
  // must check GRUPOS or PROF themselves where it matters.
  void leeDivisiones() {
    auto divisio = data::openTable(p_.Bases, data::kTavDatos, QStringLiteral("DIVISIO"),
                                   QStringLiteral("TNCAD"));
    divisio->forEachRow([&] {
      if (delCurso(*divisio))
        divisiones_ << Division{data::text(*divisio, QStringLiteral("ASIG")),
                                AllTrim(data::text(*divisio, QStringLiteral("DIV"))),
                                data::text(*divisio, QStringLiteral("GRUPOS")),
                                data::text(*divisio, QStringLiteral("PROF"))};
      return true;
    });
  }

  // With an empty div the first division of the subject is returned, whichever it is, so the TNCAD
  // reading order decides. Null means the subject has none that fits. The pointer stays good
  // because divisiones_ does not change after leeDivisiones().
  const Division* divisionDe(const QString& asig, const QString& div = {}) const {
    for (const Division& d : divisiones_)
      if (d.asig == asig && (div.isEmpty() || d.div == div)) return &d;
    return nullptr;
  }

  // School days per weekday over the range chosen, past or not.
  void semanas() {
    // An invalid first day ends the loop at once and leaves all the counts at zero, so no hours
    // are due.
    for (QDate d = s_.desde; d.isValid() && d <= s_.hasta; d = d.addDays(1))
      if (calendario_.esDiaLectivo(d)) ++lectivos_[d.dayOfWeek()];
    // The fullest weekday gives the weeks, so a holiday on one day does not shorten the span. From
    // a Monday to the Wednesday of the following week, Monday to Wednesday occur twice and
    // Thursday and Friday once: 2 weeks.
    for (int i = 1; i <= 5; ++i) semanas_ = std::max(semanas_, lectivos_[i]);
  }

  // d is indexed by weekday, 1 to 7, with place 0 unused. hsemana stays empty when the study plan
  // has no row for the subject, which is different from a plan of 0 hours.
  struct Horas {
    std::array<double, 8> d{};
    double total = 0;
    std::optional<double> hsemana;
  };

  // Gathers two separate measures per subject: the timetable's sessions times the real school days
  // (total), and the plan's weekly hours (hsemana). Only the second feeds MAX and NI; the first
  // goes to TempHT.
  void horasAImpartir() {
    // Two teachers giving the same subject to the group at the same hour, as with divisions, are
    // one lesson for the group. Both yield the key "asig|1|3" for Monday's third hour, and only
    // the first row read adds its sessions.
    QSet<QString> vistas;  // subject, day and hour already counted
    for (const Clase& c : clases_) {
      if (c.grupodoc != QLatin1String("DD") || !conGrupo(c.grupos) || !c.legible) continue;
      // Keeps the index inside the eight places of Horas::d.
      if (c.dia < 1 || c.dia > 7) continue;
      const QString clave = QStringLiteral("%1|%2|%3").arg(c.asig).arg(c.dia).arg(c.hora);
      if (vistas.contains(clave)) continue;
      vistas << clave;
      horas_[c.asig].d[c.dia] += c.sesiones;
    }
    auto asigcur = data::openTable(p_.Bases, data::kTavDatos, QStringLiteral("ASIGCUR"),
                                   QStringLiteral("NIVCURASIG"));
    for (auto& [asig, h] : horas_) {
      // With 2 sessions on Mondays and 1 on Wednesdays, over 4 Mondays and 3 Wednesdays, the total
      // is 2 × 4 + 1 × 3 = 11.
      for (int i = 1; i <= 7; ++i) h.total += h.d[i] * lectivos_[i];
      if (!asigcur->isEmpty() && asigcur->findKey(nivel_ + curso_ + asig))
        h.hsemana = asigcur->field(QStringLiteral("HORAS"))->asFloat();
    }
  }

  // Finds the day line or starts one at zero, so that the four causes meet in the same row. The
  // returned reference survives later insertions because std::map does not move its elements.
  LineaDia& linea(const QString& exped, const QString& asig, const QDate& dia) {
    // The bars keep neighbouring codes from running together, and the year-first date makes the
    // map, and so the TempAFA rows, run in date order within a pupil and subject.
    const QString clave = exped + QLatin1Char('|') + asig + QLatin1Char('|') +
                          dia.toString(QStringLiteral("yyyyMMdd"));
    auto it = dias_.find(clave);
    if (it == dias_.end()) it = dias_.emplace(clave, LineaDia{exped, asig, dia, {}}).first;
    return it->second;
  }

  // Adds the absence rows of the group's pupils. FALTA is a number of periods, so a row with 3
  // adds 3 to both a and t.
  void faltasAlumnos() {
    auto faltasa = data::openTable(p_.Bases, data::kTavDatos, QStringLiteral("FALTASA"), kEXPED);
    for (const Alumno& a : alumnos_) {
      if (faltasa->isEmpty()) break;
      for (TableDataset& falta : data::walk(*faltasa, kEXPED, a.exped)) {
        const QDate dia = falta.field(QStringLiteral("DIA"))->asDate();
        if (!EnPeriodo(dia, s_.desde, s_.hasta)) continue;
        const int n = falta.field(QStringLiteral("FALTA"))->asInteger();
        LineaDia& l = linea(a.exped, data::text(falta, QStringLiteral("ASIG")), dia);
        l.c.a += n;
        l.c.t += n;
      }
    }
  }

  // Any subject will do: this only tells whether the teacher has something to do with the group.
  bool ensenaAlGrupo(const QString& prof) const {
    for (const auto& [clave, asig] : profAsig_)
      if (clave == prof) return true;
    return false;
  }

  // Every direct-teaching slot of an absent teacher with the group on the day's weekday.
  void faltasProfesores() {
    auto faltasp = data::openTable(p_.Bases, data::kTavDatos, QStringLiteral("FALTASP"),
                                   QStringLiteral("CLAVE"));
    faltasp->forEachRow([&] {
      const QDate fecha = faltasp->field(QStringLiteral("FECHA"))->asDate();
      const QString prof = data::text(*faltasp, QStringLiteral("CLAVE"));
      // A substituted absence costs the pupils no lesson, so it leaves no trace in TempAFP either.
      if (faltasp->field(QStringLiteral("SUSTITUIDO"))->asBoolean() ||
          !EnPeriodo(fecha, s_.desde, s_.hasta) || !ensenaAlGrupo(prof))
        return true;
      for (const Clase& c : clases_) {
        if (c.clave != prof || c.grupodoc != QLatin1String("DD")) continue;
        // Checked before group and weekday, since the weekday is the very thing that cannot be
        // read. A slot of another group in the same course is therefore reported too, once for
        // each absence of its teacher.
        if (!c.legible) {
          avisos_ << QStringLiteral("Error en el horario de %1: %2").arg(c.clave, c.clavedh);
          continue;
        }
        if (!conGrupo(c.grupos) || c.dia != fecha.dayOfWeek()) continue;
        QString div;
        if (const Division* d = divisionDe(c.asig); d && conGrupo(d->grupos)) div = d->div;
        profesores_ << LineaProfesor{prof, c.asig, div, fecha, c.sesiones};
      }
      return true;
    });
    // Hands each lost lesson to the pupils enrolled in that subject and division. A slot of 2
    // sessions adds 2 to p and t for each of them, while TempAFP keeps it as one row.
    for (const LineaProfesor& l : profesores_)
      for (const Alumno& a : alumnos_)
        for (const Matricula& m : a.asignaturas) {
          // Two empty divisions are equal, which is how subjects without divisions match.
          if (m.asig != l.asig || m.division() != l.div) continue;
          LineaDia& d = linea(a.exped, l.asig, l.dia);
          d.c.p += l.sesiones;
          d.c.t += l.sesiones;
        }
  }

  // Visits the lesson hours of an activity: each school day from its first to its last, from
  // its first hour on the first day (else 1) to its last hour on the last day (else 9).
  template <class F>
  void horasActividad(const Actividad& act, F visita) const {
    // An activity from Monday hour 4 to Tuesday hour 2 visits Monday 4 to 9 and Tuesday 1 to 2,
    // eight hours in all. On a single day both limits apply, and a last hour below the first
    // visits nothing.
    for (QDate d = act.desde; d.isValid() && d <= act.hasta; d = d.addDays(1)) {
      if (!calendario_.esDiaLectivo(d)) continue;
      const int desde = d == act.desde ? act.dHora : 1;
      const int hasta = d == act.hasta ? act.hHora : 9;
      for (int h = desde; h <= hasta; ++h) visita(d, h);
    }
  }

  // Sorts each pupil and activity into one of two cases: he took part, and his own lessons are
  // lost, or he stayed, and the lessons of the accompanying teachers are. The two never apply
  // together for the same activity.
  void actividades() {
    QList<Actividad> lista;
    auto tarifas =
        data::openTable(p_.Bases, data::kTavDatos, QStringLiteral("TARIFAS"), QStringLiteral("CC"));
    tarifas->forEachRow([&] {
      Actividad a;
      a.desde = tarifas->field(QStringLiteral("DESDE"))->asDate();
      a.hasta = tarifas->field(QStringLiteral("HASTA"))->asDate();
      // Activities held in school time that begin and end inside the period.
      if (!tarifas->field(QStringLiteral("PLECTIVO"))->asBoolean() ||
          tarifas->field(QStringLiteral("CONCEPTO"))->asInteger() != 6 || !a.desde.isValid() ||
          !a.hasta.isValid() || a.desde < s_.desde || a.hasta > s_.hasta)
        return true;
      a.cc = data::text(*tarifas, QStringLiteral("CC"));
      a.dHora = tarifas->field(QStringLiteral("D_HORA"))->asInteger();
      a.hHora = tarifas->field(QStringLiteral("H_HORA"))->asInteger();
      // An activity has up to three accompanying teachers; blank places are dropped so that they
      // match no timetable row.
      for (const char* c : {"PROF", "PROF2", "PROF3"}) {
        const QString prof = data::text(*tarifas, QString::fromLatin1(c));
        if (!prof.trimmed().isEmpty()) a.profesores << prof;
      }
      lista << a;
      return true;
    });
    if (lista.isEmpty()) return;
    auto facturac = data::openTable(p_.Bases, data::kTavDatos, QStringLiteral("FACTURAC"), kEXPED);
    for (const Alumno& a : alumnos_) {
      // The codes charged to the pupil. A FACTURAC row with the activity's CC is what counts as
      // having taken part.
      QSet<QString> suyas;
      if (!facturac->isEmpty()) {
        for (TableDataset& cargo : data::walk(*facturac, kEXPED, a.exped))
          suyas << data::text(cargo, QStringLiteral("CC"));
      }
      for (const Actividad& act : lista) {
        if (suyas.contains(act.cc))
          alumnoEnActividad(a, act);
        else
          profesoresEnActividad(a, act);
      }
    }
  }

  // The pupil's lessons during an activity he took part in.
  void alumnoEnActividad(const Alumno& a, const Actividad& act) {
    // His teachers: the holders who teach the group his subjects, of his division when he has one.
    struct Imparte {
      // grupos is empty for a subject without division, meaning that any slot covering the group
      // will do.
      QString prof, asig, grupos;
    };
    QList<Imparte> imparten;
    for (const auto& [prof, asig] : profAsig_) {
      const Matricula* m = a.toma(asig);
      if (!m || !titulares_.contains(prof)) continue;
      // A pupil with a division only gets the teacher named in that division's row. Its GRUPOS are
      // carried along because the slot must then have exactly the same text to be taken for that
      // division's.
      if (m->division().isEmpty()) {
        imparten << Imparte{prof, asig, {}};
      } else if (const Division* d = divisionDe(asig, m->division()); d && d->prof == prof) {
        imparten << Imparte{prof, asig, d->grupos};
      }
    }
    // The pointers lead into clases_, which is not changed after leeHorario().
    QList<const Clase*> franjas;
    for (const Imparte& i : imparten)
      for (const Clase& c : clases_)
        if (c.clave == i.prof && c.asig == i.asig && conGrupo(c.grupos) &&
            (i.grupos.isEmpty() || c.grupos == i.grupos))
          franjas << &c;
    // The return leaves only the visit of this hour, so a pupil loses at most one lesson per hour
    // even if several slots coincide. With lessons at hours 2 and 3 of an activity lasting from 2
    // to 4, ea grows by 2, whatever SESIONES says.
    horasActividad(act, [&](const QDate& dia, int hora) {
      for (const Clase* c : franjas)
        if (c->dia == dia.dayOfWeek() && c->hora == hora) {
          LineaDia& l = linea(a.exped, c->asig, dia);
          l.c.ea += 1;
          l.c.t += 1;
          return;
        }
    });
  }

  // The pupil's lessons whose teacher accompanied an activity he did not take part in.
  void profesoresEnActividad(const Alumno& a, const Actividad& act) {
    for (const QString& prof : act.profesores)
      for (const auto& [clave, asig] : profAsig_) {
        if (clave != prof) continue;
        const Matricula* m = a.toma(asig);
        if (!m) continue;
        // A pupil whose division has no row in DIVISIO is passed over for this subject.
        if (!m->division().isEmpty() && !divisionDe(asig, m->division())) continue;
        horasActividad(act, [&](const QDate& dia, int hora) {
          // The search stops at the first slot that fits, so an hour counts once for this teacher
          // and subject.
          for (const Clase& c : clases_)
            if (c.clave == prof && c.asig == asig && conGrupo(c.grupos) &&
                c.dia == dia.dayOfWeek() && c.hora == hora) {
              LineaDia& l = linea(a.exped, asig, dia);
              l.c.ep += 1;
              l.c.t += 1;
              return;
            }
        });
      }
  }

  // The names must be those declared in contadores(), as both describe the same five columns.
  static void ponContador(QVariantMap& v, const Contador& c) {
    v[QStringLiteral("FALT_A")] = c.a;
    v[QStringLiteral("FALT_P")] = c.p;
    v[QStringLiteral("FALT_EP")] = c.ep;
    v[QStringLiteral("FALT_EA")] = c.ea;
    v[QStringLiteral("FALT_T")] = c.t;
  }

  static QVector<FieldDef> contadores() {
    return {Real(QStringLiteral("FALT_A")), Real(QStringLiteral("FALT_P")),
            Real(QStringLiteral("FALT_EP")), Real(QStringLiteral("FALT_EA")),
            Real(QStringLiteral("FALT_T"))};
  }

  // Builds the rows of the five tables in memory first and writes them afterwards. Columns without
  // a value are left out of the row's map, which is how MAX and NI remain unset when there are no
  // hours.
  void escribe() {
    QList<QVariantMap> ft, ft2, ht, afa, afp;
    for (const Alumno& a : alumnos_) {
      Contador total;
      std::map<QString, Contador> porAsig;
      // The total takes in all the pupil's day lines, including subjects that get no row of their
      // own below.
      for (const auto& [clave, l] : dias_)
        if (l.exped == a.exped) {
          total.suma(l.c);
          porAsig[l.asig].suma(l.c);
        }
      double horas = 0;
      for (const Matricula& m : a.asignaturas) {
        if (!m.cuenta) continue;
        QVariantMap v{{kEXPED, a.exped},
                      {QStringLiteral("ASIG"), m.asig},
                      {QStringLiteral("DIV"), m.div},
                      {QStringLiteral("EXPEDASIG"), a.exped + m.asig}};
        // The lookup creates a zero counter for a subject without missed lessons, so it still gets
        // its row.
        const Contador c = porAsig[m.asig];
        ponContador(v, c);
        // Needs both a direct-teaching slot in the timetable and weekly hours in the plan. With 3
        // weekly hours over 10 weeks MAX is 30, and 6 lessons missed give an NI of 20.
        if (const auto h = horas_.find(m.asig); h != horas_.end() && h->second.hsemana) {
          const double htotales = *h->second.hsemana * semanas_;
          horas += htotales;
          v[QStringLiteral("MAX")] = htotales;
          if (htotales > 0) v[QStringLiteral("NI")] = Redondea2(c.t * 100 / htotales);
        }
        ft2 << v;
      }
      QVariantMap v{{kEXPED, a.exped}, {QStringLiteral("NOMBRE"), a.nombre}};
      ponContador(v, total);
      // The pupil's percentage relates his whole total to the hours of the counted subjects that
      // have plan hours.
      if (horas > 0) {
        v[QStringLiteral("MAX")] = horas;
        v[QStringLiteral("NI")] = Redondea2(total.t * 100 / horas);
      }
      ft << v;
    }
    for (const auto& [asig, h] : horas_) {
      QVariantMap v{{QStringLiteral("ASIG"), asig}, {QStringLiteral("TOTAL"), h.total}};
      for (int i = 1; i <= 7; ++i) v[QStringLiteral("D%1").arg(i)] = h.d[i];
      if (h.hsemana) {
        v[QStringLiteral("HSEMANA")] = *h.hsemana;
        v[QStringLiteral("NSEMANAS")] = semanas_;
        v[QStringLiteral("HTOTALES")] = *h.hsemana * semanas_;
      }
      ht << v;
    }
    for (const auto& [clave, l] : dias_) {
      QVariantMap v{{kEXPED, l.exped},
                    {QStringLiteral("MES"), l.dia.month()},
                    {QStringLiteral("DIA"), l.dia},
                    {QStringLiteral("ASIG"), l.asig},
                    {QStringLiteral("EXASDI"), l.exped + l.asig + QString::number(l.dia.year()) +
                                                   QString::number(l.dia.month()) +
                                                   QString::number(l.dia.day())}};
      ponContador(v, l.c);
      afa << v;
    }
    for (const LineaProfesor& l : profesores_)
      afp << QVariantMap{{QStringLiteral("CLAVE"), l.clave}, {QStringLiteral("MES"), l.dia.month()},
                         {QStringLiteral("DIA"), l.dia},     {QStringLiteral("ASIG"), l.asig},
                         {QStringLiteral("DIV"), l.div},     {QStringLiteral("SESIONES"), l.sesiones}};

    // Shared by TempFT and TempFT2, whose rows both end in the five counters, MAX and NI.
    const QVector<FieldDef> resumen = contadores() + QVector<FieldDef>{Real(QStringLiteral("MAX")),
                                                                      Real(QStringLiteral("NI"))};
    EscribeTemporal(p_, QStringLiteral("TempFT"),
                    Definicion(QVector<FieldDef>{FieldDef::C(kEXPED, 6),
                                                 FieldDef::C(QStringLiteral("NOMBRE"), 40)} +
                                   resumen,
                               {QStringLiteral("NOMBRE"), kEXPED}),
                    ft);
    EscribeTemporal(p_, QStringLiteral("TempFT2"),
                    Definicion(QVector<FieldDef>{FieldDef::C(kEXPED, 6), FieldDef::C(QStringLiteral("ASIG"), 4),
                                                 FieldDef::C(QStringLiteral("DIV"), 1),
                                                 FieldDef::C(QStringLiteral("EXPEDASIG"), 10)} +
                                   resumen,
                               {QStringLiteral("EXPEDASIG"), kEXPED}),
                    ft2);
    QVector<FieldDef> camposHt = {FieldDef::C(QStringLiteral("ASIG"), 4),
                                  FieldDef::C(QStringLiteral("NOMBRE"), 40)};
    // D1 to D7 must match the names given to the weekday values in the rows above.
    for (int i = 1; i <= 7; ++i) camposHt << Real(QStringLiteral("D%1").arg(i));
    camposHt << Real(QStringLiteral("TOTAL")) << Real(QStringLiteral("HSEMANA"))
             << Entero(QStringLiteral("NSEMANAS")) << Real(QStringLiteral("HTOTALES"));
    EscribeTemporal(p_, QStringLiteral("TempHT"), Definicion(camposHt, {QStringLiteral("ASIG")}), ht);
    EscribeTemporal(p_, QStringLiteral("TempAFA"),
                    Definicion(QVector<FieldDef>{FieldDef::C(kEXPED, 6), Entero(QStringLiteral("MES")),
                                                 FieldDef::D(QStringLiteral("DIA")),
                                                 FieldDef::C(QStringLiteral("OPC"), 1),
                                                 FieldDef::C(QStringLiteral("ASIG"), 4)} +
                                   contadores() +
                                   QVector<FieldDef>{FieldDef::C(QStringLiteral("EXASDI"), 20)},
                               {kEXPED, QStringLiteral("EXASDI")}),
                    afa);
    EscribeTemporal(p_, QStringLiteral("TempAFP"),
                    Definicion({FieldDef::C(QStringLiteral("CLAVE"), 6), Entero(QStringLiteral("MES")),
                                FieldDef::D(QStringLiteral("DIA")), FieldDef::C(QStringLiteral("ASIG"), 4),
                                FieldDef::C(QStringLiteral("DIV"), 1), Real(QStringLiteral("SESIONES"))},
                               {QStringLiteral("CLAVE")}),
                    afp);
  }

  const common::ContextoPrincipal& p_;
  const SeleccionClases& s_;
  CalendarioLectivo calendario_;
  QString turno_, nivel_, curso_, grupo_;
  QList<Alumno> alumnos_;
  QList<Clase> clases_;
  QList<std::pair<QString, QString>> profAsig_;  // teacher, subject: who teaches the group what
  QSet<QString> titulares_;
  QList<Division> divisiones_;
  std::array<int, 8> lectivos_{};  // school days per weekday, 1 = Monday
  int semanas_ = 0;
  std::map<QString, Horas> horas_;
  // Keyed by the text that linea() composes; new lines should be made only through it.
  std::map<QString, LineaDia> dias_;
  QList<LineaProfesor> profesores_;
  QStringList avisos_;
};

}  // namespace

// A fresh Calculo for each call, so nothing is carried over from an earlier calculation.
ResultadoClases CalcularClasesNoImpartidas(const common::ContextoPrincipal& Principal,
                                           const SeleccionClases& seleccion) {
  return Calculo(Principal, seleccion).calcula();
}

// The percentage comes from the sums, not from averaging the NI of the rows: 2 of 10 and 5 of 40
// give 7 × 100 / 50 = 14, where the mean of 20 and 12.5 would be 16.25. It is not rounded here.
PieAlumno PieDeAlumno(const TableDataset& filas) {
  PieAlumno pie;
  filas.forEachRow([&] {
    pie.a += filas.field(QStringLiteral("FALT_A"))->asFloat();
    pie.p += filas.field(QStringLiteral("FALT_P"))->asFloat();
    pie.ea += filas.field(QStringLiteral("FALT_EA"))->asFloat();
    pie.ep += filas.field(QStringLiteral("FALT_EP"))->asFloat();
    pie.t += filas.field(QStringLiteral("FALT_T"))->asFloat();
    pie.max += filas.field(QStringLiteral("MAX"))->asFloat();
    return true;
  });
  // Guards the division and lets the caller tell "no hours" from 0 per cent.
  pie.hayPorcentaje = pie.max > 0;
  if (pie.hayPorcentaje) pie.ni = pie.t * 100 / pie.max;
  return pie;
}

}  // namespace tav::absences
