<?xml version="1.0" encoding="UTF-8"?>
<!-- Notices to the families that a pupil's title can be collected: one page per pupil of TempTIT,
     to the mailing address. -->
<report name="Titulos.TLA" source="Avisos" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="15" top="12" right="15" bottom="12"/>
  <font family="Arial" size="10"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Avisos" database="C:\TAV32P" table="TempTIT" tag="AAN"/>
  <band kind="detail" height="270">
    <field x="0" y="0" width="110" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <field x="0" y="6.5" width="110" height="4.5" text="Centro.DIRECCION" size="9"/>
    <expression x="0" y="11" width="110" height="4.5" text="TRIM(Centro.DP) + ' ' + TRIM(Centro.CIUDAD) + IIF(TRIM(Centro.PROVINCIA) = '', '', ' (' + TRIM(Centro.PROVINCIA) + ')')" size="9"/>
    <line x="0" y="18" width="180" height="0" penWidth="0.4"/>
    <expression x="95" y="30" width="85" height="5" text="IIF(TRIM(CORREOSEXO) = 'H', 'Sr. D. ', IIF(TRIM(CORREOSEXO) = 'M', 'Sra. Dña. ', '')) + TRIM(CORREONOM)" bold="true" clip="true"/>
    <field x="95" y="35" width="85" height="5" text="CORREODOM" clip="true"/>
    <expression x="95" y="40" width="85" height="5" text="TRIM(CORREOCP) + ' ' + TRIM(CORREOLOC)" clip="true"/>
    <expression x="0" y="58" width="180" height="5" text="TRIM(Centro.CIUDAD) + ', a ' + ALLTRIM(STR(DAY(DATE))) + ' de ' + IIF(MONTH(DATE) = 1, 'enero', IIF(MONTH(DATE) = 2, 'febrero', IIF(MONTH(DATE) = 3, 'marzo', IIF(MONTH(DATE) = 4, 'abril', IIF(MONTH(DATE) = 5, 'mayo', IIF(MONTH(DATE) = 6, 'junio', IIF(MONTH(DATE) = 7, 'julio', IIF(MONTH(DATE) = 8, 'agosto', IIF(MONTH(DATE) = 9, 'septiembre', IIF(MONTH(DATE) = 10, 'octubre', IIF(MONTH(DATE) = 11, 'noviembre', IIF(MONTH(DATE) = 12, 'diciembre', '')))))))))))) + ' de ' + ALLTRIM(STR(YEAR(DATE)))" align="right"/>
    <label x="0" y="68" width="180" height="5" text="Asunto: Aviso de recogida de Título" bold="true"/>
    <label x="0" y="78" width="180" height="5" text="Estimada familia:"/>
    <memo x="0" y="86" width="180" height="10" text="'Les comunicamos que se ha recibido en este Centro el título del alumno/a ' + TRIM(AAN) + ':'"/>
    <field x="0" y="98" width="180" height="6" text="TITULO" size="11" bold="true" align="center"/>
    <memo x="0" y="108" width="180" height="15" text="'Puede recogerse en la Secretaría del Centro en su horario de atención al público. Para ello deberá presentarse el interesado/a con su D.N.I. o, en su caso, una persona autorizada por escrito con el D.N.I. de ambos.'"/>
    <label x="0" y="128" width="180" height="5" text="Atentamente,"/>
    <label x="100" y="140" width="80" height="5" text="El/La Secretario/a" align="center"/>
    <field x="100" y="162" width="80" height="5" text="Centro.SECRETARIO" size="9" align="center"/>
    <expression x="0" y="250" width="180" height="4.5" size="7" text="'Nº de expediente: ' + TRIM(EXPED) + '   Curso: ' + TRIM(CURSO) + 'º ' + TRIM(NIVEL) + ' ' + TRIM(GRUPO)"/>
  </band>
</report>
