<?xml version="1.0" encoding="UTF-8"?>
<report name="Inf_VisC.TLA" source="Carta" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="25" top="20" right="20" bottom="20"/>
  <font family="Arial" size="11"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Carta" database="C:\TAV32P" table="TempViC0"/>
  <band kind="detail" height="200">
    <field x="0" y="0" width="120" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="0" y="6" width="120" height="5" size="9" text="ALLTRIM(Centro.DIRECCION) + ' ' + ALLTRIM(Centro.DP) + ' ' + ALLTRIM(Centro.CIUDAD)"/>
    <expression x="90" y="25" width="75" height="5" text="IIF(LEN(ALLTRIM(PM)) = 0, '', IIF(ALLTRIM(PM_SEXO) = 'H', 'Sr. D. ', IIF(ALLTRIM(PM_SEXO) = 'M', 'Sra. Dña. ', '')) + ALLTRIM(PM))"/>
    <field x="90" y="31" width="75" height="5" text="PM_DIREC"/>
    <expression x="90" y="37" width="75" height="5" text="ALLTRIM(PM_CP) + ' ' + ALLTRIM(PM_LOCAL)"/>
    <field x="90" y="43" width="75" height="5" text="PM_PROV"/>
    <expression x="0" y="60" width="165" height="5" align="right" text="ALLTRIM(Centro.CIUDAD) + ', ' + DTOC(DATE)"/>
    <label x="0" y="75" width="165" height="7" text="Confirmación de cita" size="13" bold="true"/>
    <expression x="0" y="88" width="165" height="18" wordWrap="true" text="'Le confirmamos la entrevista solicitada (' + ALLTRIM(SOLICITANTE) + ') sobre el alumno/a ' + ALLTRIM(NOMBRE) + ', de ' + ALLTRIM(CURSO) + ' ' + ALLTRIM(NIVEL) + ' ' + ALLTRIM(GRUPO) + ', para el día ' + DTOC(DIA) + ' a las ' + ALLTRIM(HORA) + ' horas.'"/>
    <expression x="0" y="108" width="165" height="6" text="IIF(VAL(ID_DESPACHO) > 0, 'Lugar: despacho nº ' + ALLTRIM(ID_DESPACHO), '')"/>
    <expression x="0" y="114" width="165" height="6" text="'Nº de visita: ' + ALLTRIM(STR(NUM_VISITA)) + '    Nº de expediente: ' + ALLTRIM(EXPED)"/>
    <label x="0" y="126" width="165" height="12" wordWrap="true" text="Si no pudiera acudir, le rogamos que lo comunique a la secretaría del centro con antelación."/>
    <label x="0" y="145" width="165" height="6" text="Atentamente,"/>
    <label x="90" y="170" width="75" height="6" align="center" text="Fdo.: ______________________"/>
  </band>
</report>
