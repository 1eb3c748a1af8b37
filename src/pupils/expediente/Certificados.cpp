/*
 * Turns the grades read from a pupil's school years into the rows of a certificate and moves them
 * in and out of the scratch tables. NotasParaCertificado flattens one year into NotaCertificado
 * entries; SeleccionarInformacionAnno or SeleccionarInformacion folds such a list, grade by grade,
 * into subject and course rows and then fills in the averages. The order of the list matters,
 * because a later grade of a subject replaces the value and pass of an earlier one. EscribirNotas
 * and LeerNotas take the list through TempCerN, which CrearTablaNotas must have created, while
 * EscribirCertificado creates the tables it fills.
 */
#include "pupils/expediente/Certificados.h"

#include <QMap>
#include <algorithm>
#include <memory>

#include "common/Clipper.h"
#include "common/DocIni.h"
#include "common/TableSchema.h"
#include "core/Text.h"
#include "data/Helpers.h"
#include "dbf/Cursor.h"
#include "dbf/Table.h"

namespace tav::pupils {

using common::Clipper::AllTrim;
using dbf::FieldDef;

namespace {

using tav::core::u;

dbf::TagDef tag(const char* nombre, const char* expresion) {
  return common::makeTag(u(nombre), u(expresion), false, false);
}

// Builds the twelve attempt fields in the order C1O, C1E, C2O up to C6E, `ancho` characters each.
// The names must stay the ones ponColumnas composes when it fills them.
QVector<FieldDef> columnas(int ancho) {
  QVector<FieldDef> f;
  for (int n = 1; n <= 6; ++n)
    for (const char* c : {"O", "E"}) f << FieldDef::C(QStringLiteral("C%1%2").arg(n).arg(u(c)), ancho);
  return f;
}

QString textoCampo(const dbf::Record& r, const char* campo) {
  return core::trimRight(r.value(u(campo)).toString());
}

// "2023" gives "2023/2024", nine characters, which fit the ten of the year columns in TempCerR.
QString AnoAcademico(const QString& anno) {
  return anno + u("/") + QString::number(anno.toInt() + 1);
}

// Puts one grade row into the subject and course rows of a certificate, in column `col`.
void Anade(Certificado& c, const NotaCertificado& n, int col, const AjustesCertificados& a) {
  // Under COU the row's Curso stays blank, but NivCur and NivCurAsig keep the course, so the
  // grouping still tells courses apart.
  const bool cou = n.Nivel == a.COU;
  // One row per level, course and subject: a repeated year or the extraordinary session finds the
  // row made earlier and fills another column of it.
  auto f = std::find_if(c.Asignaturas.begin(), c.Asignaturas.end(),
                        [&](const FilaAsignatura& x) { return x.NivCurAsig == n.NivCurAsig(); });
  if (f == c.Asignaturas.end()) {
    FilaAsignatura nueva;
    nueva.Anno = n.Anno;
    nueva.NivCurAsig = n.NivCurAsig();
    nueva.NivCur = n.NivCur();
    nueva.Nivel = n.Nivel;
    nueva.Curso = cou ? QString() : n.Curso;
    nueva.CodAsig = n.CodAsig;
    nueva.Asignatura = n.Asignatura;
    nueva.Puntua = n.Puntua;
    c.Asignaturas.append(nueva);
    // Appending may move the vector's storage, so the iterator is taken again from the end.
    f = c.Asignaturas.end() - 1;
  }
  // The column keeps this attempt's text, while value, pass and exemption are overwritten on each
  // call: a 4 in the ordinary session followed by a 6 in the extraordinary leaves both texts and
  // the value 6. The names and the year stay those of the first grade met.
  f->Columnas[std::size_t(col)] = n.Calificac;
  f->Aprobada = n.Aprobada;
  f->Valor = n.Valor;
  f->Exenta = n.Exenta;

  auto r = std::find_if(c.Cursos.begin(), c.Cursos.end(),
                        [&](const FilaCurso& x) { return x.NC == n.NivCur(); });
  if (r == c.Cursos.end()) {
    FilaCurso nueva;
    nueva.NC = n.NivCur();
    nueva.Anno = n.Anno;
    nueva.Nivel = n.Nivel;
    nueva.Curso = cou ? QString() : n.Curso;
    c.Cursos.append(nueva);
    r = c.Cursos.end() - 1;
  }
  r->Columnas[std::size_t(col)] = AnoAcademico(n.Anno);
}

// The table of level codes the certificates tell apart, with the captions and templates of each.
struct Etapa {
  QString AjustesCertificados::*codigo;  // null: any of the four upper-secondary modalities
  const char* nivelAcad;
};

}  // namespace

AjustesCertificados AjustesCertificados::DeDocIni(const QString& carpetaDatos) {
  using common::Estudio;
  const common::DocIni doc(carpetaDatos);
  // Codes are trimmed and cut to five characters, the width of NIVEL in the scratch tables, so
  // that they can equal the levels read back from there.
  auto e = [&](Estudio x) {
    return AllTrim(doc.estudios(x, common::LectorEstudios::Certificados)).left(5);
  };
  AjustesCertificados a;
  a.Primaria = e(Estudio::Primaria);
  a.ESO = e(Estudio::ESO);
  a.BUP = e(Estudio::BUP);
  a.COU = e(Estudio::COU);
  a.Religion = AllTrim(doc.religion()).left(5);
  if (a.Religion.isEmpty()) a.Religion = u("RE");
  a.Bach = {e(Estudio::BachCN), e(Estudio::BachCS), e(Estudio::BachAR), e(Estudio::BachTE)};
  a.GarantiaSocial = e(Estudio::GarantiaSocial);
  a.FP1 = e(Estudio::FP1);
  a.FP2 = e(Estudio::FP2);
  a.CFSUP = e(Estudio::CFSUP);
  a.CFMED = e(Estudio::CFMED);
  return a;
}

bool AjustesCertificados::EsBach(const QString& nivel) const {
  return std::find(Bach.begin(), Bach.end(), AllTrim(nivel)) != Bach.end();
}

QVector<NotaCertificado> NotasParaCertificado(const NotasAno& ano, const AjustesCertificados& a) {
  QVector<NotaCertificado> r;
  if (!ano.Encontrado) return r;
  const QString anno = QString::number(ano.Ano);
  // The ordinary pass goes first because Anade keeps the last value it meets, so an extraordinary
  // grade replaces the ordinary one.
  for (const bool extraordinaria : {false, true}) {
    const QString convocatoria =
        extraordinaria ? ano.Extraordinaria.Clave : ano.Ordinaria.Clave;
    // Without an evaluation code the whole session is left out, exemptions included.
    if (convocatoria.isEmpty()) continue;
    for (const AsignaturaAno& s : ano.Asignaturas) {
      const Calificacion& c = extraordinaria ? s.Extraordinaria : s.Ordinaria;
      NotaCertificado n;
      n.Anno = anno;
      n.Nivel = ano.Nivel;
      n.Curso = ano.Curso;
      n.CodAsig = s.Asig;
      n.Asignatura = s.Nombre;
      n.Convocat = convocatoria;
      n.ClaveNota = c.Codigo;
      n.Puntua = s.Puntua;
      if (s.Clase == ClaseAsignatura::Pendiente) {
        if (c.Codigo.isEmpty()) continue;
        // A COU pupil's pending subject goes under the BUP code and, by the next line, its own
        // course: pending from course 3, it gets the key a.BUP + "3" and lands in that course's
        // row of the BUP certificate.
        if (ano.Nivel == a.COU) n.Nivel = a.BUP;
        n.Curso = s.Curso;
      } else if (!s.Exenta.isEmpty()) {
        // An exemption is stated once a year, and again where the September session has a row.
        if (extraordinaria && !c.Fila) continue;
        // The blank grade code together with EXEN or CONV is how LeerNotas recognises an
        // exemption, since TempCerN has no field for Exenta.
        n.ClaveNota.clear();
        n.Exenta = s.Exenta;
        // A letter other than E is stated as a validation, and LeerNotas gives it back as C.
        n.AbrevNota = s.Exenta == u("E") ? u("EXEN") : u("CONV");
        n.Calificac = s.Exenta == u("E") ? u("Exención") : u("Convalidación");
        n.Valor = 0;
        n.Aprobada = true;
        n.Puntua = false;
        r.append(n);
        continue;
      } else if (c.Codigo.isEmpty()) {
        continue;
      }
      n.AbrevNota = c.Abreviatura;
      n.Calificac = c.Texto;
      n.Valor = c.Valor;
      n.Aprobada = c.Aprobada;
      r.append(n);
    }
  }
  return r;
}

Certificado SeleccionarInformacionAnno(const QVector<NotaCertificado>& notas, const QString& anno,
                                       const QString& nivCur, const QString& ordinaria,
                                       const AjustesCertificados& a) {
  // Keeps the grades of one year and one course, so only the columns C1O and C1E are used. A
  // subject pending from an earlier course carries that course in NivCur and therefore stays out
  // of the certificate of the current one.
  Certificado c;
  for (const NotaCertificado& n : notas)
    if (n.Anno == anno && n.NivCur() == nivCur) Anade(c, n, n.Convocat == ordinaria ? 0 : 1, a);
  CalcularMediasCertificado(c, a.Religion);
  return c;
}

Certificado SeleccionarInformacion(const QVector<NotaCertificado>& notas, const QString& nivel,
                                   const QHash<QString, QString>& ordinarias,
                                   const AjustesCertificados& a) {
  Certificado c;
  // The courses of the level in the order of their key, each with the years it was taken.
  QMap<QString, QStringList> anosPorCurso;
  // First pass: notes the distinct years in which each course of the level has a grade. A year in
  // which only a pending subject of the course was graded counts as one more attempt.
  for (const NotaCertificado& n : notas)
    if (n.Nivel == nivel && !anosPorCurso[n.NivCur()].contains(n.Anno))
      anosPorCurso[n.NivCur()] << n.Anno;
  // The map gives the course rows in key order, whatever the order of `notas`. Within a course the
  // list keeps its own order, so it must run from the oldest year to the newest for a subject's
  // value and pass to be those of the latest attempt.
  for (auto it = anosPorCurso.begin(); it != anosPorCurso.end(); ++it) {
    QStringList anos = it.value();
    anos.sort();
    for (const NotaCertificado& n : notas) {
      if (n.Nivel != nivel || n.NivCur() != it.key()) continue;
      const int intento = int(anos.indexOf(n.Anno));
      if (intento >= 6) continue;  // a seventh attempt has no column
      // A year missing from `ordinarias` yields an empty code, which no grade with a session code
      // equals, so its grades go to the extraordinary column.
      const bool ordinaria = n.Convocat == ordinarias.value(n.Anno);
      // With years 2019 and 2021, the extraordinary grade of 2021 is attempt index 1 and goes to
      // column 2 * 1 + 1 = 3, which is C2E.
      Anade(c, n, 2 * intento + (ordinaria ? 0 : 1), a);
    }
  }
  CalcularMediasCertificado(c, a.Religion);
  return c;
}

void CalcularMediasCertificado(Certificado& c, const QString& religion) {
  for (FilaCurso& r : c.Cursos) {
    QVector<NotaParaMedia> notas;
    // Every subject of the course, whatever attempt it was first met in: religion taken only in
    // the repeated year, or a subject of the course passed later as a pending one, belongs to
    // the course's average.
    for (const FilaAsignatura& f : c.Asignaturas)
      if (f.NivCur == r.NC) notas.append({f.CodAsig, f.Valor, f.Aprobada, f.Puntua, f.Exenta});
    // The values averaged are the ones the last grade met left in each row, so one subject still
    // failed stops the averages of the whole course.
    const Medias m = CalcularMedias(notas, religion);
    r.MediaSin = m.SinReligion;
    r.MediaCon = m.ConReligion;
  }
}

namespace {

// Tested in this order; a later match overwrites an earlier one.
const Etapa kEtapas[] = {
    {&AjustesCertificados::Primaria, "EDUCACIÓN PRIMARIA"},
    {&AjustesCertificados::COU, "CURSO DE ORIENTACIÓN UNIVERSITARIA"},
    {&AjustesCertificados::BUP, "BACHILLERATO UNIFICADO POLIVALENTE"},
    {&AjustesCertificados::ESO, "EDUCACIÓN SECUNDARIA OBLIGATORIA"},
    {nullptr, "BACHILLERATO LOGSE"},
    {&AjustesCertificados::GarantiaSocial, "PROGRAMA DE GARANTÍA SOCIAL"},
    {&AjustesCertificados::CFSUP, "CICLO FORMATIVO DE GRADO SUPERIOR"},
    {&AjustesCertificados::CFMED, "CICLO FORMATIVO DE GRADO MEDIO"},
    {&AjustesCertificados::FP1, "FORMACIÓN PROFESIONAL 1er. GRADO"},
    {&AjustesCertificados::FP2, "FORMACIÓN PROFESIONAL 2º GRADO"},
};

}  // namespace

QString NivelAcademico(const QString& nivel, const AjustesCertificados& a) {
  // If two kinds of study share a code, the later entry of kEtapas gives the caption: with BUP and
  // COU equal, the level reads as BUP.
  const QString n = AllTrim(nivel);
  QString r;
  for (const Etapa& e : kEtapas)
    if (e.codigo ? a.*(e.codigo) == n : a.EsBach(n)) r = u(e.nivelAcad);
  return r;
}

QString PlantillaAcademico(const QString& nivel, const AjustesCertificados& a) {
  // The template goes by the first code the level equals in the order primary, ESO,
  // upper-secondary, social guarantee, middle and higher cycles, BUP, COU, FP1, FP2.
  const QString n = AllTrim(nivel);
  const QString* const bach = nullptr;  // any of the four upper-secondary modalities
  const QPair<const QString*, const char*> orden[] = {
      {&a.Primaria, "Certif20.TCE"},       {&a.ESO, "Certif21.TCE"},  {bach, "Certif22.TCE"},
      {&a.GarantiaSocial, "Certif23.TCE"}, {&a.CFMED, "Certif24.TCE"}, {&a.CFSUP, "Certif25.TCE"},
      {&a.BUP, "Certif26.TCE"},            {&a.COU, "Certif27.TCE"},   {&a.FP1, "Certif28.TCE"},
      {&a.FP2, "Certif29.TCE"}};
  // Returns at the first match, unlike NivelAcademico, so the order of the array decides when a
  // level equals more than one code; a null pointer asks EsBach instead.
  for (const auto& [codigo, plantilla] : orden)
    if (codigo ? *codigo == n : a.EsBach(n)) return u(plantilla);
  return {};
}

void CrearTablaDatosPersonales(const data::Databases& bases, const QString& terminal) {
  data::createScratchTable(
      bases, terminal, u("TempCer0"),
      {FieldDef::C(u("DNI"), 10), FieldDef::C(u("EXPED"), 6), FieldDef::C(u("NOMBRE"), 50),
       FieldDef::C(u("SEXO"), 1), FieldDef::C(u("NIVEL"), 5), FieldDef::C(u("DESCNIVEL"), 40),
       FieldDef::C(u("NIVELACAD"), 40), FieldDef::C(u("NIVELDETA"), 40),
       FieldDef::C(u("CURSO"), 3), FieldDef::C(u("GRUPO"), 2), FieldDef::N(u("ANO"), 4),
       FieldDef::D(u("FENAC")), FieldDef::C(u("BAJA"), 5), FieldDef::C(u("OFLIB"), 10),
       FieldDef::C(u("MODAL"), 5), FieldDef::C(u("TURNO"), 1), FieldDef::C(u("TIPOVIA"), 2),
       FieldDef::C(u("DIRECCION"), 40), FieldDef::C(u("LOCALIDAD"), 30),
       FieldDef::C(u("PROVINCIA"), 15), FieldDef::C(u("CP"), 5)},
      {tag("EXPED", "EXPED")});
}

// The key fields are as wide as the parts joined in them: NivCur is 5 + 3 = 8, NivCurAsig adds the
// 4 of CODASIG for 12, ANCA puts the 4 of ANNO before that for 16, and NCA is NivCur plus ANNO,
// 12. Widening a part means widening the keys that contain it.
void CrearTablaNotas(const data::Databases& bases, const QString& terminal) {
  data::createScratchTable(
      bases, terminal, u("TempCerN"),
      {FieldDef::C(u("ANNO"), 4), FieldDef::C(u("NIVEL"), 5), FieldDef::C(u("CURSO"), 3),
       FieldDef::C(u("NivCurAsig"), 12), FieldDef::C(u("NivCur"), 8), FieldDef::C(u("CODASIG"), 4),
       FieldDef::C(u("ASIGNATURA"), 30), FieldDef::C(u("ANCA"), 16), FieldDef::C(u("NCA"), 12),
       FieldDef::C(u("CONVOCAT"), 3), FieldDef::C(u("CLAVENOTA"), 1),
       FieldDef::C(u("ABREVNOTA"), 4), FieldDef::C(u("CALIFICAC"), 30),
       FieldDef::N(u("VALOR"), 6, 2), FieldDef::L(u("APROBADA")), FieldDef::L(u("PUNTUA"))},
      {tag("ANNO", "ANNO"), tag("NIVCUR", "NivCur"), tag("NCA", "NCA")});
}

void CrearTablaNotasFinales(const data::Databases& bases, const QString& terminal) {
  QVector<FieldDef> f = {FieldDef::C(u("ANNO"), 4),        FieldDef::C(u("NIVEL"), 5),
                         FieldDef::C(u("CURSO"), 3),       FieldDef::C(u("NivCurAsig"), 12),
                         FieldDef::C(u("NivCur"), 8),      FieldDef::C(u("CODASIG"), 4),
                         FieldDef::C(u("ASIGNATURA"), 30), FieldDef::N(u("VALOR"), 6, 2),
                         FieldDef::L(u("APROBADA")),       FieldDef::L(u("PUNTUA"))};
  f << columnas(30);
  data::createScratchTable(bases, terminal, u("TempCerF"), f,
                           {tag("NIVCURASIG", "NivCurAsig"), tag("NIVCUR", "NivCur"),
                            tag("ANNO", "ANNO")});
}

void CrearTablaColumnasFinales(const data::Databases& bases, const QString& terminal) {
  QVector<FieldDef> f = {FieldDef::C(u("ANNO"), 4),          FieldDef::C(u("NIVEL"), 5),
                         FieldDef::C(u("CURSO"), 3),         FieldDef::C(u("NC"), 8),
                         FieldDef::N(u("media_sin"), 6, 2), FieldDef::N(u("media_con"), 6, 2)};
  f << columnas(10);
  data::createScratchTable(bases, terminal, u("TempCerR"), f,
                           {tag("ANNO", "ANNO"), tag("NC", "NC")});
}

namespace {

std::unique_ptr<dbf::Table> abre(const data::Databases& bases, const QString& terminal,
                                 const char* tabla) {
  return dbf::Table::open(bases.tablePath(terminal, u(tabla)), {dbf::OpenMode::Exclusive});
}

// The even positions are the ordinary sessions and the odd ones the extraordinary: position 4
// gives C3O and position 5 gives C3E, as 5 / 2 + 1 = 3.
void ponColumnas(dbf::Record& r, const std::array<QString, 12>& c) {
  for (int i = 0; i < 12; ++i)
    r.setValue(QStringLiteral("C%1%2").arg(i / 2 + 1).arg(i % 2 ? u("E") : u("O")),
               c[std::size_t(i)]);
}

}  // namespace

// Adds to whatever TempCerN already holds, so several years can be written one after another. A
// new pupil needs CrearTablaNotas first, or the grades of the two would mix, as no field tells
// whose they are.
void EscribirNotas(const data::Databases& bases, const QString& terminal,
                   const QVector<NotaCertificado>& notas) {
  auto t = abre(bases, terminal, "TempCerN");
  for (const NotaCertificado& n : notas) {
    dbf::Record r = t->blank();
    r.setValue(u("ANNO"), n.Anno);
    r.setValue(u("NIVEL"), n.Nivel);
    r.setValue(u("CURSO"), n.Curso);
    r.setValue(u("NivCurAsig"), n.NivCurAsig());
    r.setValue(u("NivCur"), n.NivCur());
    r.setValue(u("CODASIG"), n.CodAsig);
    r.setValue(u("ASIGNATURA"), n.Asignatura);
    // The keys join the texts without padding: level "ESO", course "1", subject "MAT" and year
    // "2023" give ANCA "2023ESO1MAT" and NCA "ESO12023".
    r.setValue(u("ANCA"), n.Anno + n.NivCurAsig());
    r.setValue(u("NCA"), n.NivCur() + n.Anno);
    r.setValue(u("CONVOCAT"), n.Convocat);
    r.setValue(u("CLAVENOTA"), n.ClaveNota);
    r.setValue(u("ABREVNOTA"), n.AbrevNota);
    r.setValue(u("CALIFICAC"), n.Calificac);
    r.setValue(u("VALOR"), n.Valor);
    r.setValue(u("APROBADA"), n.Aprobada);
    r.setValue(u("PUNTUA"), n.Puntua);
    t->append(r);
  }
}

QVector<NotaCertificado> LeerNotas(const data::Databases& bases, const QString& terminal) {
  QVector<NotaCertificado> notas;
  auto t = dbf::Table::open(bases.tablePath(terminal, u("TempCerN")), {dbf::OpenMode::ReadOnly});
  // DBF records are numbered from 1, so the count itself is the last valid number. Records marked
  // as deleted are still counted and have to be passed over.
  for (std::uint32_t i = 1; i <= t->recordCount(); ++i) {
    if (t->isDeleted(i)) continue;
    const dbf::Record r = t->read(i);
    NotaCertificado n;
    n.Anno = textoCampo(r, "ANNO");
    n.Nivel = textoCampo(r, "NIVEL");
    n.Curso = textoCampo(r, "CURSO");
    n.CodAsig = textoCampo(r, "CODASIG");
    n.Asignatura = textoCampo(r, "ASIGNATURA");
    n.Convocat = textoCampo(r, "CONVOCAT");
    n.ClaveNota = textoCampo(r, "CLAVENOTA");
    n.AbrevNota = textoCampo(r, "ABREVNOTA");
    n.Calificac = textoCampo(r, "CALIFICAC");
    n.Valor = r.value(u("VALOR")).toDouble();
    n.Aprobada = r.value(u("APROBADA")).toBool();
    n.Puntua = r.value(u("PUNTUA")).toBool();
    // The table keeps an exemption as its abbreviation only.
    if (n.ClaveNota.isEmpty() && n.AbrevNota == u("EXEN")) n.Exenta = u("E");
    if (n.ClaveNota.isEmpty() && n.AbrevNota == u("CONV")) n.Exenta = u("C");
    notas.append(n);
  }
  return notas;
}

void EscribirCertificado(const data::Databases& bases, const QString& terminal,
                         const Certificado& c) {
  // Both tables are made anew, so the rows of an earlier certificate don't mix with these.
  CrearTablaNotasFinales(bases, terminal);
  CrearTablaColumnasFinales(bases, terminal);
  {
    auto t = abre(bases, terminal, "TempCerF");
    for (const FilaAsignatura& f : c.Asignaturas) {
      dbf::Record r = t->blank();
      r.setValue(u("ANNO"), f.Anno);
      r.setValue(u("NIVEL"), f.Nivel);
      r.setValue(u("CURSO"), f.Curso);
      r.setValue(u("NivCurAsig"), f.NivCurAsig);
      r.setValue(u("NivCur"), f.NivCur);
      r.setValue(u("CODASIG"), f.CodAsig);
      r.setValue(u("ASIGNATURA"), f.Asignatura);
      r.setValue(u("VALOR"), f.Valor);
      r.setValue(u("APROBADA"), f.Aprobada);
      r.setValue(u("PUNTUA"), f.Puntua);
      ponColumnas(r, f.Columnas);
      t->append(r);
    }
  }
  auto t = abre(bases, terminal, "TempCerR");
  for (const FilaCurso& f : c.Cursos) {
    dbf::Record r = t->blank();
    r.setValue(u("ANNO"), f.Anno);
    r.setValue(u("NIVEL"), f.Nivel);
    r.setValue(u("CURSO"), f.Curso);
    r.setValue(u("NC"), f.NC);
    r.setValue(u("media_sin"), f.MediaSin);
    r.setValue(u("media_con"), f.MediaCon);
    ponColumnas(r, f.Columnas);
    t->append(r);
  }
}

}  // namespace tav::pupils
