<?xml version="1.0" encoding="UTF-8"?>
<report name="Car_Clav.TLA" source="Alumnos" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="20" top="15" right="20" bottom="15"/>
  <font family="Arial" size="10"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Alumnos" database="TavTerminal" table="TempWeb1" tag="TNCGAAN"/>
  <band kind="detail" height="260">
    <field x="0" y="0" width="120" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="120" y="0.5" width="50" height="5" text="DTOC(DATE)" align="right"/>
    <expression x="0" y="6" width="120" height="5" text="ALLTRIM(Centro.DIRECCION) + '  ' + ALLTRIM(Centro.DP) + ' ' + ALLTRIM(Centro.CIUDAD)" size="9"/>
    <label x="0" y="16" width="170" height="7" text="Acceso de las familias a la Web del Centro" size="13" bold="true" align="center"/>
    <memo x="0" y="26" width="170" height="18" text="'Alumno/a: ' + ALLTRIM(AAN) + ', ' + ALLTRIM(CURSO) + 'º ' + ALLTRIM(NIVEL) + ' ' + ALLTRIM(GRUPO) + ' (expediente ' + ALLTRIM(EXPED) + ').&#10;&#10;Con la clave que figura junto a su nombre podrá consultar en la Web del Centro las notas, faltas de asistencia y amonestaciones del alumno/a. La clave es personal: no la comunique a nadie.'"/>
    <line x="0" y="48" width="170" height="0" penWidth="0.2"/>
    <label x="0" y="52" width="60" height="5" text="Padre" bold="true"/>
    <field x="0" y="58" width="110" height="5" text="PADRE"/>
    <field x="0" y="63" width="110" height="5" text="P_DIREC"/>
    <expression x="0" y="68" width="110" height="5" text="ALLTRIM(P_CP) + ' ' + ALLTRIM(P_LOCAL) + ' (' + ALLTRIM(P_PROV) + ')'"/>
    <label x="115" y="58" width="55" height="5" text="Clave de acceso:" bold="true"/>
    <field x="115" y="64" width="55" height="7" text="P_INTERNET" size="13" bold="true" family="Courier New"/>
    <line x="0" y="78" width="170" height="0" penWidth="0.2"/>
    <label x="0" y="82" width="60" height="5" text="Madre" bold="true"/>
    <field x="0" y="88" width="110" height="5" text="MADRE"/>
    <field x="0" y="93" width="110" height="5" text="M_DIREC"/>
    <expression x="0" y="98" width="110" height="5" text="ALLTRIM(M_CP) + ' ' + ALLTRIM(M_LOCAL) + ' (' + ALLTRIM(M_PROV) + ')'"/>
    <label x="115" y="88" width="55" height="5" text="Clave de acceso:" bold="true"/>
    <field x="115" y="94" width="55" height="7" text="M_INTERNET" size="13" bold="true" family="Courier New"/>
    <line x="0" y="108" width="170" height="0" penWidth="0.2"/>
    <label x="0" y="112" width="60" height="5" text="Familiar" bold="true"/>
    <field x="0" y="118" width="110" height="5" text="FAMILIAR"/>
    <field x="0" y="123" width="110" height="5" text="F_DIREC"/>
    <expression x="0" y="128" width="110" height="5" text="ALLTRIM(F_CP) + ' ' + ALLTRIM(F_LOCAL) + ' (' + ALLTRIM(F_PROV) + ')'"/>
    <label x="115" y="118" width="55" height="5" text="Clave de acceso:" bold="true"/>
    <field x="115" y="124" width="55" height="7" text="F_INTERNET" size="13" bold="true" family="Courier New"/>
    <line x="0" y="138" width="170" height="0" penWidth="0.2"/>
    <label x="100" y="150" width="70" height="5" text="La Dirección" align="center"/>
  </band>
</report>
