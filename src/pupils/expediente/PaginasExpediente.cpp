/*
 * Describes as data the pages of a pupil's record and academic history: for each variant, stage
 * and page number, an ordered list of headings, fields, memos, check marks, grids and print
 * buttons. Small builders make single elements, shared blocks group them, and two functions
 * assemble the maps that PaginaExpediente and PaginaHistorial build on their first call and
 * afterwards only read. EtapaDe turns a level code into the stage part of the key, and a key with
 * no page gives an empty page. Variante and BotonPaginaExpediente answer from fixed tables whose
 * rows follow the variant's enum value. CamposDe works the other way, extracting from a page the
 * field names it uses.
 */
#include "pupils/expediente/PaginasExpediente.h"

#include <map>
#include <tuple>

namespace tav::pupils {

namespace {

using Tipo = ElementoPagina::Tipo;
using Columna = ElementoPagina::Columna;
using E = EtapaExpediente;
using V = VarianteExpediente;

// These builders fill ElementoPagina by position, so a change in the order of its members must be
// repeated in each of them. The slots are type, caption, fields, grid columns and one last string
// whose meaning depends on the type.
ElementoPagina titulo(const QString& t) { return {Tipo::Titulo, t, {}, {}, {}}; }
ElementoPagina linea(const QString& t, const QStringList& campos) {
  return {Tipo::Linea, t, campos, {}, {}};
}
ElementoPagina memo(const QString& t, const QString& campo) {
  return {Tipo::Memo, t, {campo}, {}, {}};
}
// A mark has exactly one field, so a yes/no pair on a page takes two marks with two fields, as in
// traslado.
ElementoPagina marca(const QString& t, const QString& campo) {
  return {Tipo::Marca, t, {campo}, {}, {}};
}
ElementoPagina rejilla(const QString& t, const QList<Columna>& columnas) {
  return {Tipo::Rejilla, t, {}, columnas, {}};
}
// Every one of these elements writes to the same field, OTRO2, and differs only in the value in
// its last slot. That makes the elements of one page alternatives: the field can hold the value of
// one of them at a time.
ElementoPagina coletilla(const QString& valor, const QString& t) {
  return {Tipo::Coletilla, t, {QStringLiteral("OTRO2")}, {}, valor};
}
// For a print button the fields slot carries template file names and the last slot the button's
// name. Code that walks the fields of a page must therefore leave this type out, as CamposDe does.
ElementoPagina imprimir(const QString& t, const QString& nombre, const QStringList& plantilla) {
  return {Tipo::Imprimir, t, plantilla, {}, nombre};
}

// "1X" .. "nX", or "X1" .. "Xn" with the number after.
QStringList numerados(const QString& nombre, int n, bool delante = false) {
  QStringList r;
  // Numbering starts at 1: ("Centro", 5, true) gives 1Centro to 5Centro, and ("CENTRO", 7) gives
  // CENTRO1 to CENTRO7. An n of zero gives an empty list.
  for (int i = 1; i <= n; ++i)
    r << (delante ? QString::number(i) + nombre : nombre + QString::number(i));
  return r;
}

// The blocks several pages share.
Pagina centros(const QString& t) {
  // Five entries per column, the same position in each list belonging to the same school.
  // Telephones and years are typed out because their names break the pattern numerados produces:
  // the fifth telephone has an accent and the first year field has an extra "s". Keep those
  // spellings, since the names are passed on as they stand.
  return {rejilla(t, {{QStringLiteral("Nombre del centro"), numerados("Centro", 5, true)},
                      {QStringLiteral("Localidad"), numerados("Localidad", 5, true)},
                      {QStringLiteral("Provincia"), numerados("Provincia", 5, true)},
                      {QStringLiteral("Teléfono"),
                       {"1Telefono", "2Telefono", "3Telefono", "4Telefono", "5Teléfono"}},
                      {QStringLiteral("Años Académicos"),
                       {"1AnyosAcad", "2AnyoAcad", "3AnyoAcad", "4AnyoAcad", "5AnyoAcad"}},
                      {QStringLiteral("Etapa"), numerados("Etapa", 5, true)},
                      {QStringLiteral("Cursos"), numerados("Cursos", 5, true)}})};
}
// The captions kept at namespace level are built when the program starts, while the pages that
// copy them are built on the first request. A request made from another file's static initialiser
// could come before them, so pages should be asked for only once main is running.
const QString kMedicos = QStringLiteral("Datos médicos y psicopedagógicos relevantes");
Pagina domicilios(const QString& t) {
  // The fourth address field lacks the "b" of the other three, so this list is written by hand;
  // the telephones are regular and come out as 1CDTel to 4CDTel.
  return {rejilla(t, {{QStringLiteral("Domicilio:"), {"1CambDom", "2CambDom", "3CambDom", "4CamDom"}},
                      {QStringLiteral("Teléfono:"), numerados("CDTel", 4, true)}})};
}
Pagina traslado(const QString& t) {
  // Only the heading changes between the pages that use this block; the fields are the same in all
  // of them. "Sí" and "No" are stored in two separate fields, and nothing in the page definition
  // ties one to the other.
  return {titulo(t),
          linea(QStringLiteral("Con fecha"), {"TrasFec"}),
          linea(QStringLiteral("se traslada al centro:"), {"TrasCentro"}),
          linea(QStringLiteral("Teléfono:"), {"TrasTel"}),
          linea(QStringLiteral("Fax:"), {"TrasFax"}),
          linea(QStringLiteral("Código de Centro:"), {"TrasCodCen"}),
          linea(QStringLiteral("Dirección:"), {"TrasDirec"}),
          linea(QStringLiteral("Localidad:"), {"TrasLocal"}),
          titulo(QStringLiteral("El traslado se realiza con el curso comenzado")),
          marca(QStringLiteral("Sí"), "TrasCurCom"),
          marca(QStringLiteral("No"), "TrasCurcoMNo")};
}
const QString kAntecedentesESO = QStringLiteral(
    "Antecedentes de escolarización en Educación Primaria y en Educación Secundaria Obligatoria");
const QString kOtrasObservaciones = QStringLiteral("Otras observaciones");
const QString kNotaNecesidades = QStringLiteral(
    "Se adjunta al expediente la evaluación de las necesidades específicas de apoyo educativo "
    "del alumno/a y, en su caso, la adaptación curricular significativa.");

// The single page of a stage without pages of its own, alike in every variant.
Pagina paginaComun() {
  // Joining pages with + keeps the order, so the order of the terms is the order of the elements
  // on the page. A single element is wrapped in Pagina{...} so that it can be joined to the
  // blocks.
  return centros(QStringLiteral("Antecedentes de escolarización")) +
         Pagina{memo(kMedicos, "DatosMed")} + domicilios(QStringLiteral("Cambios de domicilio")) +
         traslado(QStringLiteral("Traslado de centro")) +
         Pagina{memo(kOtrasObservaciones, "OtrasObs")};
}

Pagina medidasCantabria(const QString& t) {
  // The legend is built from MedidasDiversidad so that codes and texts are kept in one place. It
  // reads "MOG: Medidas ordinarias de carácter general   MOS: ...", with the three spaces put
  // before every entry but the first.
  QString leyenda;
  for (const MedidaDiversidad& m : MedidasDiversidad())
    leyenda += (leyenda.isEmpty() ? QString() : QStringLiteral("   ")) + m.codigo +
               QStringLiteral(": ") + m.texto;
  // The block starts at 2Refuerzo because the first ESO page of Cantabria already uses 1Refuerzo
  // for the flexible schooling period. Using that field here would make two boxes of the same
  // stage share one value.
  return {titulo(t), titulo(leyenda), memo(QStringLiteral("Tipo de medida"), "2Refuerzo"),
          memo(QStringLiteral("Descripción de la medida"), "3Refuerzo"),
          memo(QStringLiteral("Curso en que se adopta"), "4Refuerzo")};
}

using Clave = std::tuple<V, E, int>;

// The key is variant, stage and page number, counting from 1. The pages defined here must agree
// with the page counts at the end of each row in Variante: a page added without raising the count,
// or the reverse, leaves the two out of step.
std::map<Clave, Pagina> paginasExpediente() {
  std::map<Clave, Pagina> m;
  // Stages other than ESO and Primaria get this one page in all three variants, so for them page 2
  // is not in the map.
  for (V v : {V::Generica, V::Cantabria, V::Madrid}) m[{v, E::Otra, 1}] = paginaComun();

  // Generic.
  m[{V::Generica, E::ESO, 1}] =
      centros(kAntecedentesESO) +
      Pagina{memo(kMedicos, "DatosMed"),
             memo(QStringLiteral(
                      "Adaptaciones curriculares para alumnos con necesidades educativas especiales"),
                  "AdapCurri"),
             memo(QStringLiteral("Medidas de refuerzo - Curso primero"), "1Refuerzo"),
             memo(QStringLiteral("- Curso segundo"), "2Refuerzo"),
             memo(QStringLiteral("- Curso tercero"), "3Refuerzo"),
             memo(QStringLiteral("- Curso cuarto"), "4Refuerzo")};
  // Generic has pages for ESO and for other stages but none for Primaria. None is needed, because
  // EtapaDe does not return Primaria for a variant without primary pages of its own and such a
  // level falls to Otra.
  m[{V::Generica, E::ESO, 2}] =
      Pagina{memo(QStringLiteral("Programa de Diversificación Curricular"), "DiverCurri"),
             memo(QStringLiteral("Orientación escolar"), "OrienEsc"),
             titulo(QStringLiteral("Convalidaciones por estudios de Música o Danza")),
             memo(QStringLiteral("Música:"), "ConvalM"),
             memo(QStringLiteral("Educación Física:"), "ConvalEF"),
             memo(QStringLiteral("Optativas:"), "Optativas")} +
      domicilios(QStringLiteral("Cambios de domicilio")) +
      traslado(QStringLiteral("Traslado de centro")) +
      Pagina{memo(kOtrasObservaciones, "OtrasObs"),
             titulo(QStringLiteral("Finalización de la escolarización obligatoria del alumno")),
             marca(QStringLiteral(
                       "Fotocopia de la finalización de la escolaridad obligatoria del alumno"),
                   "1Fotocop"),
             marca(QStringLiteral("Fotocopia de la acreditación de la evaluación"), "2Fotocop"),
             marca(QStringLiteral("Fotocopia de la diligencia de entrega al alumno del Libro de "
                                  "Escolaridad de la Enseñanza Básica"),
                   "3Fotocop"),
             marca(QStringLiteral("Certificación para la obtención del título de Graduado en "
                                  "Educación Secundaria"),
                   "4Fotocop"),
             memo(QStringLiteral("Programa de Garantía Social"), "ProGSoc")};

  // Madrid.
  const QString apoyoNee = QStringLiteral(
      "Medidas de apoyo específico para alumnos con necesidades educativas especiales");
  // These captions are shared by the ESO and Primaria pages of Madrid, and each goes with the same
  // field in both stages: for example this one with 3Refuerzo and the late-entry one with
  // 4Refuerzo.
  const QString altas = QStringLiteral(
      "Medidas de apoyo específico para alumnado con altas capacidades intelectuales");
  const QString tardia = QStringLiteral(
      "Medidas de apoyo específico para el alumnado que se incorpora tardíamente al sistema "
      "educativo");
  const QString externas = QStringLiteral("Resultados en pruebas de evaluaciones externas");
  const QString ordinario = QStringLiteral("Medidas de Apoyo Ordinario");
  // The reinforcement fields change meaning with the variant. 1Refuerzo is the first-year measures
  // in Generic, ordinary support in Madrid and flexible schooling in Cantabria, so a stored text
  // can be read correctly only with the page of its variant.
  m[{V::Madrid, E::ESO, 1}] =
      centros(kAntecedentesESO) +
      Pagina{memo(kMedicos, "DatosMed"),
             titulo(QStringLiteral("Medidas de atención a la diversidad")),
             memo(ordinario, "1Refuerzo")};
  // The caption, not the field name, tells what is stored. Here Optativas holds the bilingual
  // programme note, ConvalEF the exemptions and ProGSoc the entry into the initial qualification
  // programme. Renaming a field to suit its caption would cut it off from the other pages that use
  // it.
  m[{V::Madrid, E::ESO, 2}] = {
      memo(apoyoNee, "2Refuerzo"),
      memo(altas, "3Refuerzo"),
      memo(tardia, "4Refuerzo"),
      memo(QStringLiteral("Incorporación al Programa de Diversificación Curricular"), "DiverCurri"),
      memo(QStringLiteral("Incorporación al Programa de Cualificación Profesional Inicial"),
           "ProGSoc"),
      memo(QStringLiteral("Convalidaciones"), "ConvalM"),
      memo(QStringLiteral("Exenciones"), "ConvalEF"),
      memo(QStringLiteral("Diligencia: el alumno/a ha cursado sus estudios en el programa "
                          "bilingüe del convenio con el British Council"),
           "Optativas")};
  // The four Fotocop marks also depend on the page. 1Fotocop is the primary learning report here,
  // the psycho-pedagogical and medical reports in Madrid's Primaria, and proof of completed
  // compulsory schooling in Generic.
  m[{V::Madrid, E::ESO, 3}] =
      Pagina{memo(QStringLiteral("Diligencia: el alumno/a ha cursado sus estudios en el programa "
                                 "\"Secciones Lingüísticas\""),
                  "OrienEsc")} +
      domicilios(QStringLiteral("Cambios de domicilio")) +
      traslado(QStringLiteral("Traslado de centro")) +
      Pagina{memo(kOtrasObservaciones, "OtrasObs"), memo(externas, "AdapCurri"),
             titulo(QStringLiteral("Documentación adjunta")),
             marca(QStringLiteral("Informe de aprendizaje de la Educación primaria."), "1Fotocop"),
             marca(QStringLiteral("Informes psicopedagógicos y médicos."), "2Fotocop"),
             marca(QStringLiteral("Copia de la certificación de los módulos obligatorios del "
                                  "Programa de Cualificación Profesional Inicial."),
                   "3Fotocop"),
             marca(QStringLiteral("Otros documentos académicos de la Educación Secundaria "
                                  "Obligatoria."),
                   "4Fotocop")};
  m[{V::Madrid, E::Primaria, 1}] =
      centros(QStringLiteral(
          "Antecedentes de escolarización en Educación Infantil y en Educación Primaria")) +
      Pagina{memo(kMedicos, "DatosMed"),
             titulo(QStringLiteral("Se adjunta al expediente la evaluación de las necesidades "
                                   "educativas especiales del alumno/a.")),
             memo(ordinario, "1Refuerzo")};
  // ConvalM, ConvalEF and ProGSoc hold the reinforcement measures of the first, second and third
  // cycle here, although the ESO pages use the same fields for recognitions, exemptions and a
  // programme.
  m[{V::Madrid, E::Primaria, 2}] = {
      memo(QStringLiteral("Medidas de refuerzo educativo en el primer ciclo"), "ConvalM"),
      memo(QStringLiteral("Medidas de refuerzo educativo en el segundo ciclo"), "ConvalEF"),
      memo(QStringLiteral("Medidas de refuerzo educativo en el tercer ciclo"), "ProGSoc"),
      memo(apoyoNee, "2Refuerzo"),
      memo(QStringLiteral(
               "Áreas con adaptaciones curriculares significativas y descripción de las mismas"),
           "DiverCurri"),
      memo(altas, "3Refuerzo"),
      memo(tardia, "4Refuerzo")};
  m[{V::Madrid, E::Primaria, 3}] =
      Pagina{memo(QStringLiteral("Diligencia: el alumno/a ha cursado la Educación Primaria en el "
                                 "programa bilingüe del convenio con el British Council"),
                  "Optativas"),
             memo(QStringLiteral("Diligencia: el alumno/a ha cursado la Educación Primaria en un "
                                 "colegio bilingüe español-inglés"),
                  "OrienEsc")} +
      domicilios(QStringLiteral("Cambios de domicilio")) +
      traslado(QStringLiteral("Traslado de centro")) +
      Pagina{memo(kOtrasObservaciones, "OtrasObs"), memo(externas, "AdapCurri"),
             titulo(QStringLiteral("Documentación adjunta")),
             marca(QStringLiteral("Informes psicopedagógicos y médicos."), "1Fotocop"),
             marca(QStringLiteral("Fotocopia del Informe final de aprendizaje (Art. 9 de la Orden "
                                  "3319-01/2007, de 18 de junio)."),
                   "2Fotocop"),
             marca(QStringLiteral("Otros documentos académicos de la Educación Primaria."),
                   "3Fotocop"),
             marca(QStringLiteral("Cuanta documentación oficial incida en la vida del alumno."),
                   "4Fotocop")};

  // Cantabria.
  const QString otrosDatos = QStringLiteral("OTROS DATOS DE INTERÉS");
  // Appended to both check-mark captions of the third ESO page, so the reminder reads the same in
  // each.
  const QString imprimirUltima =
      QStringLiteral(" (Imprimir esta coletilla en la última hoja del Expediente)");
  m[{V::Cantabria, E::ESO, 1}] =
      centros(kAntecedentesESO) +
      Pagina{memo(kMedicos, "DatosMed"),
             titulo(QStringLiteral("Alumnado con necesidad específica de apoyo educativo")),
             memo(QStringLiteral("Adaptaciones curriculares significativas"), "AdapCurri"),
             memo(QStringLiteral("Flexibilización del periodo de ecolarización"), "1Refuerzo"),
             titulo(kNotaNecesidades)};
  // The four Fotocop marks are split between two pages in this variant: 1 and 2 go here with the
  // transfer papers, 3 and 4 on page 3 with the closing notes. A new mark on either page must not
  // reuse a number from the other.
  m[{V::Cantabria, E::ESO, 2}] =
      Pagina{titulo(QStringLiteral("Convalidaciones por estudios de Música y danza:")),
             memo(QStringLiteral("MÚSICA"), "ConvalM"),
             titulo(QStringLiteral("Exención por deportista de alto nivel o rendimiento:")),
             memo(QStringLiteral("EDUCACIÓN FÍSICA"), "ConvalEF")} +
      medidasCantabria(QStringLiteral("MEDIDAS DE ATENCIÓN A LA DIVERSIDAD:")) +
      Pagina{memo(otrosDatos, "OtrasObs")} + domicilios(QStringLiteral("CAMBIOS DE DOMICILIO")) +
      traslado(QStringLiteral("TRASLADO DE CENTRO")) +
      Pagina{titulo(QStringLiteral("Se remite el historial académico, junto con:")),
             marca(QStringLiteral("El Informe personal por traslado"), "1Fotocop"),
             marca(QStringLiteral("El Informe individualizado de evaluación final"), "2Fotocop")};
  m[{V::Cantabria, E::ESO, 3}] = {
      titulo(QStringLiteral("Coletillas del Expediente del alumno/a (seleccionar la/s "
                            "coletilla/s a imprimir)")),
      marca(QStringLiteral("Se hace entrega al alumno/a de la certificación de las competencias "
                           "profesionales del Programa de Cualificación Profesional Inicial.") +
                imprimirUltima,
            "3Fotocop"),
      marca(QStringLiteral("Se hace entrega al alumno/a del historial académico de Educación "
                           "Secundaria Obligatoria.") +
                imprimirUltima,
            "4Fotocop")};
  m[{V::Cantabria, E::Primaria, 1}] =
      centros(QStringLiteral("ANTECEDENTES DE ESCOLARIZACIÓN DE EDUCACIÓN INFANTIL Y PRIMARIA")) +
      Pagina{memo(kMedicos, "DatosMed"), titulo(kNotaNecesidades), memo(otrosDatos, "OtrasObs")};
  // Cantabria's Primaria has two pages and, unlike its ESO, no change-of-address block, so
  // CamposDe finds no address fields in them.
  m[{V::Cantabria, E::Primaria, 2}] =
      traslado(QStringLiteral("TRASLADO DE CENTRO")) +
      medidasCantabria(QStringLiteral("MEDIDAS DE ATENCIÓN A LA DIVERSIDAD"));
  return m;
}

// History pages.
const QString kContinuaLibro =
    QStringLiteral("Continuación del Libro de Escolaridad de la Enseñanza Básica, serie:");
const QStringList kFecha1 = {"DIA_1", "MES_1", "ANYO_1"};
// Caption and button name both come from n, so n = 2 gives "Imprimir Pág.2 Hist. Acad." and
// BotonImprHA_p2. Two calls with the same number on one page would produce two buttons with the
// same name.
ElementoPagina botonPagina(int n, const QString& plantilla) {
  return imprimir(QStringLiteral("Imprimir Pág.%1 Hist. Acad.").arg(n),
                  QStringLiteral("BotonImprHA_p%1").arg(n), {plantilla});
}

// One screen page feeds three printed sheets, each button placed after the data it prints. The
// suffix picks the templates: "ESO" gives FichHAcESO_M.TLA, FichHAcESO2_M.TLA and
// FichHAcESO3_M.TLA.
Pagina historialMadrid1(const QString& etapa, const QString& anos, const QString& sufijo) {
  return {titulo(QStringLiteral("HISTORIAL ACADÉMICO DE ") + etapa),
          titulo(QStringLiteral("Inscripción y cambio de centro")),
          linea(QStringLiteral("El titular de este Historial académico queda matriculado en el "
                               "centro con el número de matrícula:"),
                {"INSCR_N_MATR1"}),
          linea(QStringLiteral("Fecha (día, mes, año):"), kFecha1),
          linea(QStringLiteral("El titular de este Historial académico causa baja en el centro "
                               "por traslado a:"),
                {"OTRO1"}),
          linea(QStringLiteral("Fecha (día, mes, año):"), {"DIA_2", "MES_2", "ANYO_2"}),
          botonPagina(1, QStringLiteral("FichHAc") + sufijo + QStringLiteral("_M.TLA")),
          rejilla(anos, {{QStringLiteral("Año académico"), numerados("ACAD_DE", 7)},
                         {QStringLiteral("Curso"), numerados("CURSOS", 7)},
                         {QStringLiteral("Centro"), numerados("CENTRO", 7)}}),
          botonPagina(2, QStringLiteral("FichHAc") + sufijo + QStringLiteral("2_M.TLA")),
          titulo(QStringLiteral(
              "(Los siguientes datos se imprimirán en la Hoja 3ª del Historial Académico.)")),
          linea(kContinuaLibro, {"LIBESC_SERIE_1"}),
          linea(QStringLiteral("número:"), {"LIBESC_NUM_1"}),
          botonPagina(3, QStringLiteral("FichHAc") + sufijo + QStringLiteral("3_M.TLA"))};
}

// The stage's choices are inserted between the date and the closing text. The last button carries
// an empty template list because the name depends on the level code; PlantillaFinalHistorial works
// it out.
Pagina historialMadrid2(const QString& etapa, const Pagina& coletillas) {
  return Pagina{titulo(QStringLiteral(
                    "(Datos que se imprimirán en la última Página del Historial Académico)")),
                linea(QStringLiteral("Fecha (día, mes, año):"), {"DIA_3", "MES_3", "ANYO_3"}),
                titulo(QStringLiteral("(Seleccione la coletilla a imprimir)"))} +
         coletillas +
         Pagina{linea(QStringLiteral("Alumno/a:"), {"ALUMNOS.AAN"}),
                titulo(QStringLiteral("(La Fecha y Firmas se incluyen directamente en el Informe)")),
                linea(QStringLiteral("Este Historial académico de ") + etapa +
                          QStringLiteral(" correspondiente al alumno/ a la alumna"),
                      {"ALUMNOS.AAN"}),
                linea(QStringLiteral(", con número de identificación"), {"ALUMNOS.ALFA5"}),
                linea(QStringLiteral("consta de (número de páginas):"), {"OTRO3"}),
                imprimir(QStringLiteral("Imprimir Pág.Final Hist. Acad."),
                         QStringLiteral("BotonImprHA_pFin"), {})};
}

// Only Madrid and Cantabria have entries here, so any history page asked for Generic comes back
// empty.
std::map<Clave, Pagina> paginasHistorial() {
  std::map<Clave, Pagina> m;
  const QString entrega = QStringLiteral("En la fecha indicada se hace entrega al alumno/a ");
  m[{V::Madrid, E::ESO, 1}] =
      historialMadrid1(QStringLiteral("EDUCACIÓN SECUNDARIA OBLIGATORIA"),
                       QStringLiteral("Años de escolarización en la Educación secundaria obligatoria"),
                       QStringLiteral("ESO"));
  m[{V::Madrid, E::Primaria, 1}] = historialMadrid1(
      QStringLiteral("EDUCACIÓN PRIMARIA"),
      QStringLiteral("Años de escolarización en la Educación Primaria"), QStringLiteral("PRI"));
  // Three closing notes with the values 1, 2 and 3, all for OTRO2. The values are what gets told
  // apart, so reordering the notes is harmless but renumbering them changes what a stored value
  // means.
  m[{V::Madrid, E::ESO, 2}] = historialMadrid2(
      QStringLiteral("Educación secundaria obligatoria"),
      {coletilla("1", entrega + QStringLiteral("del Historial académico de Educación secundaria "
                                               "obligatoria al término de la enseñanza básica.")),
       coletilla("2", entrega + QStringLiteral("del certificado de escolaridad previsto en el "
                                               "artículo 15.6 del Real Decreto 1631/2006.")),
       coletilla("3", entrega + QStringLiteral("de la certificación académica de los módulos "
                                               "obligatorios superados de un Programa de "
                                               "Cualificación Profesional Inicial."))});
  m[{V::Madrid, E::Primaria, 2}] = historialMadrid2(
      QStringLiteral("Educación primaria"),
      {coletilla("1", entrega + QStringLiteral("del Historial académico de Educación primaria al "
                                               "finalizar la Educación primaria."))});

  // Kept apart from the map because two stages use it; each adds its own print button at the end.
  const Pagina cantabriaESO = {
      titulo(QStringLiteral("HISTORIAL ACADÉMICO DE EDUCACIÓN SECUNDARIA OBLIGATORIA ")),
      linea(QStringLiteral("Fecha en que el alumno/a inicia la etapa (Decreto 57/2007, de 10 de "
                           "mayo):"),
            kFecha1),
      linea(kContinuaLibro, {"LIBESC_SERIE_1"}),
      linea(QStringLiteral("número:"), {"LIBESC_NUM_1"}),
      rejilla(QStringLiteral("CENTROS DE ECOLARIZACIÓN en Educación Secundaria Obligatoria"),
              {{QStringLiteral("NOMBRE DEL CENTRO"), numerados("CENTRO", 5)},
               {QStringLiteral("LOCALIDAD"), numerados("LOCALID", 5)},
               {QStringLiteral("PROVINCIA"), numerados("PROVIN", 5)},
               {QStringLiteral("CÓDIGO DE CENTRO"), numerados("CODCEN", 5)},
               {QStringLiteral("AÑOS ACADÉMICOS de"), numerados("ACAD_DE", 5)},
               {QStringLiteral("a"), numerados("ACAD_A", 5)},
               {QStringLiteral("CURSOS"), numerados("CURSOS", 5)}}),
      memo(QStringLiteral("OBSERVACIONES SOBRE ESCOLARIDAD"), "OBS_ESCOLARIDAD")};
  m[{V::Cantabria, E::ESO, 1}] = cantabriaESO + Pagina{botonPagina(1, "FichHAcESO_C.TLA")};
  // Other stages show the ESO layout, ESO heading included, and differ from it only in the
  // template given to the button. A change to the shared page affects both.
  m[{V::Cantabria, E::Otra, 1}] = cantabriaESO + Pagina{botonPagina(1, "")};
  // The grid fields mean something else than in the ESO page. Here CURSOS is the academic year,
  // ACAD_DE the cycle and ACAD_A the course; there ACAD_DE and ACAD_A are the first and last year
  // and CURSOS the courses.
  m[{V::Cantabria, E::Primaria, 1}] = {
      titulo(QStringLiteral("HISTORIAL ACADÉMICO DE EDUCACIÓN PRIMARIA")),
      rejilla(QStringLiteral("INSCRIPCIONES Y CAMBIOS DE CENTRO"),
              {{QStringLiteral("Nombre del centro"), numerados("INSCR_CENT", 3)},
               {QStringLiteral("Nº de matrícula"), numerados("INSCR_N_MATR", 3)},
               {QStringLiteral("Fecha de alta"), numerados("INSCR_FECALTA", 3)},
               {QStringLiteral("Fecha de baja"), numerados("INSCR_FECBAJA", 3)}}),
      linea(QStringLiteral("Fecha en que el alumno/a inicia la Educación Primaria:"), kFecha1),
      linea(kContinuaLibro, {"LIBESC_SERIE_1"}),
      linea(QStringLiteral("número:"), {"LIBESC_NUM_1"}),
      rejilla(QStringLiteral("AÑOS DE ESCOLARIZACIÓN EN EDUCACIÓN PRIMARIA"),
              {{QStringLiteral("CURSO ACADÉMICO"), numerados("CURSOS", 7)},
               {QStringLiteral("CENTRO"), numerados("CENTRO", 7)},
               {QStringLiteral("CICLO"), numerados("ACAD_DE", 7)},
               {QStringLiteral("CURSO"), numerados("ACAD_A", 7)}}),
      botonPagina(1, "FichHAcPRI_C.TLA")};
  // Calls imprimir directly because this button's name ends in _PRIM, which botonPagina would not
  // produce.
  m[{V::Cantabria, E::Primaria, 2}] = {
      memo(QStringLiteral("OBSERVACIONES SOBRE ESCOLARIDAD"), "OBS_ESCOLARIDAD"),
      imprimir(QStringLiteral("Imprimir Pág.2 Hist. Acad."), QStringLiteral("BotonImprHA_p2_PRIM"),
               {"FichHAcPRIp2_C.TLA"})};
  return m;
}

const Pagina& buscar(const std::map<Clave, Pagina>& m, V v, E e, int n) {
  // The empty page is static so that the reference returned for a missing key stays valid. Looking
  // up with find also leaves the map unchanged, where operator[] would insert a page.
  static const Pagina vacia;
  const auto it = m.find({v, e, n});
  return it == m.end() ? vacia : it->second;
}

}  // namespace

// The list order is the order of the legend in medidasCantabria. The reference stays valid for the
// whole run, because the list is built once, on the first call.
const QList<MedidaDiversidad>& MedidasDiversidad() {
  static const QList<MedidaDiversidad> medidas = {
      {QStringLiteral("MOG"), QStringLiteral("Medidas ordinarias de carácter general")},
      {QStringLiteral("MOS"), QStringLiteral("Medidas ordinarias de carácter singular")},
      {QStringLiteral("MEP"), QStringLiteral("Medidas específicas: programas")},
      {QStringLiteral("ACS"), QStringLiteral("Adaptación curricular significativa")},
      {QStringLiteral("MEX"), QStringLiteral("Medidas extraordinarias")}};
  return medidas;
}

const DefinicionVariante& Variante(VarianteExpediente v) {
  static const DefinicionVariante variantes[] = {
      {V::Generica, QStringLiteral("TDatosAlumnoExpedForm"), 2, false, false, false, {2, 1, 1}},
      {V::Cantabria, QStringLiteral("TDatosAlumnoExpedForm_C"), 3, true, true, true, {3, 2, 1}},
      {V::Madrid, QStringLiteral("TDatosAlumnoExpedForm_M"), 3, true, true, true, {3, 3, 1}}};
  // The enum value is the row index and is not checked, so the rows must stay in the order of the
  // enumerators. The three numbers closing each row are the page counts for ESO, Primaria and any
  // other stage.
  return variantes[int(v)];
}

EtapaExpediente EtapaDe(VarianteExpediente v, const QString& nivel, const QString& codigoESO,
                        const QString& codigoPrimaria) {
  // Both sides are trimmed before comparing, so " X " matches "X". A blank level must be ruled out
  // first, or it would match a stage whose code is blank too.
  const QString n = nivel.trimmed();
  if (!n.isEmpty() && n == codigoESO.trimmed()) return E::ESO;
  // ESO is tested first and wins if both codes are equal. A primary level in a variant without
  // primary pages falls through to Otra, which does have a page.
  if (Variante(v).primariaPropia && !n.isEmpty() && n == codigoPrimaria.trimmed())
    return E::Primaria;
  return E::Otra;
}

const Pagina& PaginaExpediente(VarianteExpediente v, EtapaExpediente e, int n) {
  // Built once and never changed afterwards, so callers may keep the reference. A number beyond
  // the last page, such as 3 for Generic ESO, gives the empty page and not an error.
  static const auto paginas = paginasExpediente();
  return buscar(paginas, v, e, n);
}

const BotonImpresion& BotonPaginaExpediente(VarianteExpediente v, int n) {
  // Templates are stored in the order given, which must be the stage order of the table below. The
  // loop does not check the size of plantillas, so a list must not have more names than it has
  // places.
  auto boton = [](int n, const QString& nombre, std::initializer_list<const char*> p) {
    BotonImpresion b{QStringLiteral("Imprimir Pág.%1 Expediente").arg(n), nombre, {}};
    int i = 0;
    for (const char* s : p) b.plantillas[i++] = QString::fromUtf8(s);
    return b;
  };
  const QString n1 = QStringLiteral("BotonImprimirCaratulaExpediente");
  const QString n2 = QStringLiteral("BotonImprimirFichaAlumno");
  const QString n3 = QStringLiteral("BotonImprimirFicha3alumno");
  // By stage: ESO, Primaria, any other.
  static const BotonImpresion botones[3][3] = {
      {boton(1, n1, {"FichErpaESO.TLA", "FichErpaBAC.TLA", "FichErpaBAC.TLA"}),
       boton(2, n2, {"FichErpa2ESO.TLA", "FichErpa2ESO.TLA", "FichErpa2ESO.TLA"}),
       boton(3, n3, {"", "", ""})},
      {boton(1, n1, {"FichErpaESO_C.TLA", "FichErpaPRI_C.TLA", "FichErpaBAC_C.TLA"}),
       boton(2, n2, {"FichErpa2ESO_C.TLA", "FichErpa2PRI_C.TLA", "FichErpa2PRI_C.TLA"}),
       boton(3, n3, {"FichErpa3ESO_C.TLA", "FichErpa3ESO_C.TLA", "FichErpa3ESO_C.TLA"})},
      {boton(1, n1, {"FichErpaESO_M.TLA", "FichErpaPRI_M.TLA", "FichErpaBAC_M.TLA"}),
       boton(2, n2, {"FichErpa2ESO_M.TLA", "FichErpa2PRI_M.TLA", "FichErpa2PRI_M.TLA"}),
       boton(3, n3, {"FichErpa3ESO_M.TLA", "FichErpa3PRI_M.TLA", "FichErpa3PRI_M.TLA"})}};
  // The page number is brought into 1 to 3 before it is used as an index: 0 gives the first button
  // and 7 the third. The variant is not limited in that way and relies on the rows following the
  // enum.
  return botones[int(v)][qBound(1, n, 3) - 1];
}

// A stage without a history gives the empty page: Madrid has entries for ESO and Primaria only, so
// Otra there has none.
const Pagina& PaginaHistorial(VarianteExpediente v, EtapaExpediente e, int n) {
  static const auto paginas = paginasHistorial();
  // Cantabria lays out every stage but Primaria as ESO; its second page is then empty.
  return buscar(paginas, v, e, n);
}

QString PlantillaFinalHistorial(const QString& nivel, const QStringList& codigosEstudios) {
  // The stage word of each kind of studies, in the order of DOC.INI's Estudios.
  static const char* const palabras[] = {"INF", "PRI", "ESO", "BUP", "COU", "BAC", "BAC",
                                         "BAC", "BAC", "GSO", "FP1", "FP2", "CFS", "CFM"};
  // The match is by position, not by the text of the code: a level equal to the third entry of
  // codigosEstudios takes the third word and gives FichHAcESOpF_M.TLA. Positions six to nine all
  // give BAC. The loop stops at the shorter of the two lists, and the first match wins.
  const QString n = nivel.trimmed();
  for (int i = 0; i < codigosEstudios.size() && i < int(std::size(palabras)); ++i)
    if (!n.isEmpty() && n == codigosEstudios[i].trimmed())
      return QStringLiteral("FichHAc%1pF_M.TLA").arg(QLatin1String(palabras[i]));
  // Reached with a blank level, one that is not in the list, or one listed after the fourteenth
  // place; the caller must be ready for an empty name.
  return {};
}

// Names come out in page order, each once. Madrid's second ESO history page gives DIA_3, MES_3,
// ANYO_3, OTRO2 and OTRO3: the three notes share OTRO2, and the pupil's own fields are left out.
QStringList CamposDe(const Pagina& pagina) {
  QStringList r;
  for (const ElementoPagina& e : pagina) {
    // The names in a print button are template files; without this skip they would be returned as
    // if they were fields.
    if (e.tipo == Tipo::Imprimir) continue;
    for (const QString& c : e.campos)
      if (!c.startsWith(QStringLiteral("ALUMNOS.")) && !r.contains(c)) r << c;
    // Grids are read column by column, so all the school names come before the first town. The
    // ALUMNOS. prefix is tested only for plain fields, so a grid column with such a name would be
    // included.
    for (const Columna& c : e.columnas)
      for (const QString& f : c.campos)
        if (!r.contains(f)) r << f;
  }
  return r;
}

}  // namespace tav::pupils
