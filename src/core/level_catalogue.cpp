/*
 * Turns hand-written level drawings into one packed block of bytes while compiling, and gives the
 * rest of the program read access to it. The drawings are first checked against their headers,
 * then the start of each record is summed up, the bytes are decoded and a table of records is
 * pointed into the block. At run time FindLevelRecord picks a record, OpenRecord puts a cursor on
 * it, ReadLevelHeader takes the header off the front and the cells follow through ReadRecordByte.
 * RecordCell reaches a single cell without a cursor. The block is constant, so nothing here
 * changes or frees it.
 */
#include "core/level_catalogue.h"

#include <array>

namespace zelvan::core {

namespace {

// Levels as designed: the header fields and every layer written row by row,
// rows separated by '/', one character per cell ('.' empty, 'a'..'z' kinds
// 1..26, 'A'..'G' kinds 27..33). A layer the level does not have is "".
// Decoded into the byte block at compile time.
struct LevelSource {
    // In the order ReadLevelHeader reads them: MaxColumn, MaxRow, MaxLayer, TripleCount,
    // TileCount, LastSlotIndex. The first three are highest indices, not counts: level 1 with {2,
    // 1, 0, 2, 6, 3} has 3 columns, 2 rows and 1 layer. TileCount must equal the number of letters
    // in the level's layers (6 in "aba/bba"), since BuildBoard copies it to the board and PickAt
    // counts it down with each tile taken.
    int8_t Header[LevelHeaderSize];
    // Index 0 is the bottom layer. An absent layer has to be "" and not a null pointer, because
    // SourceWellFormed reads its first character.
    const char* Layers[3];
};

// clang-format off
constexpr LevelSource kLevelSources[LevelCount] = {
    // 1
    {{2, 1, 0, 2, 6, 3},
     {"aba/bba",
      "",
      ""}},
    // 2
    {{2, 2, 0, 3, 9, 3},
     {"cab/cba/abc",
      "",
      ""}},
    // 3
    {{5, 1, 0, 4, 12, 3},
     {"acbdab/cdabdc",
      "",
      ""}},
    // 4
    {{3, 3, 0, 4, 12, 2},
     {"acb./.dca/bad./.cdb",
      "",
      ""}},
    // 5
    {{2, 1, 1, 2, 6, 3},
     {"aba/bb.",
      "a../...",
      ""}},
    // 6
    {{2, 2, 1, 3, 9, 3},
     {"bca/acb/.a.",
      "bc./.../...",
      ""}},
    // 7
    {{4, 2, 1, 4, 12, 4},
     {"bcada/.ddb./.b.c.",
      ".ac../...../.....",
      ""}},
    // 8
    {{1, 3, 1, 3, 9, 3},
     {"cb/ac/bc/ba",
      "a./../../..",
      ""}},
    // 9
    {{3, 2, 1, 6, 18, 4},
     {"befc/bfea/cdda",
      "bfa./ced./....",
      ""}},
    // 10
    {{4, 2, 1, 7, 21, 4},
     {"dgacb/gbffe/afegc",
      "de.a./bd.c./.....",
      ""}},
    // 11
    {{7, 2, 1, 7, 21, 4},
     {"dg.bd.ga/bf.ef.ag/ae.fc.ec",
      "c.....d./...b..../........",
      ""}},
    // 12
    {{7, 4, 1, 8, 24, 3},
     {"cg.bg.ac/af.ed.fh/......../..hgdh../..fabe..",
      "d..b..e./......../......../...c..../........",
      ""}},
    // 13
    {{7, 2, 1, 8, 24, 3},
     {"dh.ga.eh/eg.af.ae/dc.fb.gb",
      "c..b..c./f..h..d./........",
      ""}},
    // 14
    {{7, 3, 1, 9, 27, 4},
     {"cegecfda/fhbaiegh/......../..afbd..",
      "bhicdgi./......../......../........",
      ""}},
    // 15
    {{6, 4, 1, 9, 27, 4},
     {"bfd.cea/hdb.gaf/cei.hdi/......./...a...",
      "ig..gh./fb..ce./......./......./.......",
      ""}},
    // 16
    {{7, 4, 1, 10, 30, 4},
     {"bie...c./agj...hi/dac...gf/hfj...dj/aih...b.",
      "fc....../g......./d.....e./be....../........",
      ""}},
    // 17
    {{5, 3, 1, 10, 30, 5},
     {"gdafbc/beheia/ijcgdi/..gb..",
      "jajfe./dfhch./....../......",
      ""}},
    // 18
    {{8, 3, 1, 11, 33, 5},
     {"bjkf...kc/ehdi...ag/jagk...de/hcib...fj",
      "fhd....i./.......a./gbe....c./.........",
      ""}},
    // 19
    {{6, 3, 1, 11, 33, 4},
     {"cgjcebh/kaefhdi/.hjagj./.bfice.",
      ".kbidk./......./.dgfa../.......",
      ""}},
    // 20
    {{4, 3, 2, 12, 36, 7},
     {"kdgkk/bidah/eaelf/cgadj",
      "lhgc./bibh./flfj./.....",
      "i.e../j.c../...../....."}},
    // 21
    {{6, 5, 2, 12, 36, 7},
     {"hel.gjl/abi.hbe/cgl.cdi/......./..fka../..jck..",
      "ia..jf./de..hk./......./......./..gb.../.......",
      "f...d../......./......./......./......./......."}},
    // 22
    {{6, 3, 2, 13, 39, 7},
     {"ichjdkg/.lkbfe./jehmdhj/.mfamc.",
      ".gdib../.lekg../.iabl../.......",
      ".afc.../......./......./......."}},
    // 23
    {{7, 2, 2, 13, 39, 7},
     {"kebhfilc/akhdjcgi/lmeibdlg",
      "fmkgamj./hbecjdf./........",
      "a......./......../........"}},
    // 24
    {{3, 5, 2, 14, 42, 7},
     {"hkmg/nbjl/clen/fgij/kdnb/aihe",
      "kel./cig./fbm./hdc./ajm./....",
      "fd../..../..../a.../..../...."}},
    // 25
    {{10, 2, 2, 14, 42, 7},
     {"lmn.dkh.gmi/bgk.mbn.iln/jie.ahe.cfj",
      "eh..cf..kl./gf..da..cj./...........",
      "a...d...b../.........../..........."}},
    // 26
    {{9, 3, 2, 15, 45, 7},
     {"mdifocoegk/lbhofjnmjh/cln.ad.lce/.i......g.",
      "kjgkadmbn./fb.....hi./........../..........",
      "a......e../........../........../.........."}},
    // 27
    {{13, 2, 2, 15, 45, 7},
     {"ejmg.dngl.bkeh/mfc..foeo..ldo/ci...aikb..jhn",
      "lj...dmf...cn./a....kbh....i./..............",
      ".....ag......./............../.............."}},
    // 28
    {{8, 5, 2, 16, 48, 8},
     {"khn....../bdg...moa/lif...hcl/ejn...efk/oca...jpf/jhk......",
      "np......./id....li./bm....bg./oe......./cg......./.........",
      "p......../d......../m......../a......../........./........."}},
    // 29
    {{5, 4, 2, 16, 48, 7},
     {"clgkma/ojpneh/delojn/bpkmel/ig..cf",
      "dopai./ijmnh./fgkbd./a...../......",
      "f..h../b..c../....../....../......"}},
    // 30
    {{10, 5, 2, 17, 51, 7},
     {"goq.liq.dln/kmg.fpo.mhk/bnp.qjd.aem/.....k...../....fho..../....bnp....",
      "jl..ef..ej./cg..ch..bi./.........../.........../....ac...../...........",
      "a...i...d../.........../.........../.........../.........../..........."}},
    // 31
    {{8, 5, 2, 17, 51, 5},
     {"...mco.../...ikgm../lfqlcfijc/apqionbnp/..gjlq.../...fog...",
      "...en..../...da..../hk.pm.be./..akj..../...hd..../.........",
      "...d...../...b...../...h...../...e...../........./........."}},
    // 32
    {{7, 5, 1, 18, 54, 5},
     {"dmahljbd/ngkmchnf/ic....ok/ae....br/knqcqjmf/dgopji..",
      ".ailebp./l.....h./e.....f./o.....r./.rqgp.../........",
      ""}},
    // 33
    {{7, 5, 2, 18, 54, 8},
     {"orm...q./elq..rdn/ihd..jgi/cmp..bmp/jhe..pfb/fdg...o.",
      "an....../rk...ei./lc...ok./qb...af./jn....../........",
      "k......./g....h../a....c../l......./......../........"}},
    // 34
    {{10, 5, 2, 19, 57, 4},
     {"hq..sgl..cn/kn..cqp..jm/dr..ipk..hr/go..kso..df/pm..dgi..qr/cs.......bo",
      "....bi...../l...le...a./j...hm...f./e...an...e./b........j./...........",
      "....a....../.........../....f....../.........../.........../..........."}},
    // 35
    {{11, 5, 2, 19, 57, 7},
     {".....lg...../....kcid..../mr.sgjokf.qn/qh.fdmpcr.hj/bs..csdr..eb/.....lp.....",
      ".....p....../....nae...../i..hojln..m./b...qkg...a./.....e....../............",
      "............/....ia....../....fo....../............/............/............"}},
    // 36
    {{10, 5, 2, 20, 60, 9},
     {"rqm......../dic.tnk..../knh.jfh.lio/fsc.smr.pcp/....qoe.qfm/........ajs",
      "bg........./jh..nd...../da..kg..rt./....al..bo./........tg./...........",
      "p........../e...l....../....b...i../........e../.........../..........."}},
    // 37
    {{5, 4, 2, 20, 60, 4},
     {"difjcf/jchahe/ibjieb/ejgdeg/bfcaid",
      "agjeb./cjigh./hdbhd./gefca./......",
      "hfa.../ibgc../afd.../....../......"}},
    // 38
    {{10, 5, 2, 21, 63, 6},
     {".....r...../....lhu..../...trdmu.../..jfnstds../.nmplfjglq./ibhdiusejnt",
      ".........../....cm...../...orqc..../..pkfpio.../.abhgceka../...........",
      ".........../.........../...akb...../..qg.oe..../.........../..........."}},
    // 39
    {{11, 5, 2, 21, 63, 9},
     {"stk...tbr.qi/hen...glt.em/kps...rbu.../...djm...qsn/.f.opl...uhu/q..mea...ico",
      "gr....dj..c./bn....lp..../............/...df....gk./...ha....oi./............",
      "a.....c...../............/............/...j.....f../............/............"}},
    // 40
    {{8, 5, 2, 22, 66, 7},
     {"mgpcnv..i/plksu..dr/tjgv..roe/cih..qlhq/ut..vnsdn/m..bsejmg",
      "crao...../tkf....q./eo....ub./f....jpd./....alhk./.........",
      ".a......./f......../......i../.....b.../........./........."}},
    // 41
    {{11, 2, 2, 22, 66, 4},
     {"fbjahckkehfk/jcigjfcgeaci/gibdeadheiaf",
      "dkibhjbchef./kgabbgdeikj./............",
      "g.dhcdja.f../............/............"}},
    // 42
    {{13, 5, 2, 23, 69, 9},
     {"......dm....../sgo..viqk..lgs/bmq.gujchu.bfn/ujw.wppvnr.lwp/.....erht...../......qj......",
      "......n......./tf...sdr...ov./ch..efoak..tb./.....aim....../......k......./..............",
      "............../e....ld....c../.....ai......./............../............../.............."}},
    // 43
    {{10, 5, 2, 23, 69, 9},
     {"th...qiuj../do....mobw./..hl..fjepl/..mb..guref/....cwenkpt/....kvsduqj",
      "f.....at.../......sqw../..a...cgln./......kvhn./....d.imvb./...........",
      "......a..../......rp.../......gco../......rsi../.........../..........."}},
    // 44
    {{10, 3, 2, 24, 72, 8},
     {"srbuw.ncpwu/haqdg.tahbm/xvxax.hvqcw/cnfng.elbds",
      "jqfo..meid./vojr..tmpu./fkig..jsek./...........",
      "k.o...l.t../r.i...p.l../.........../..........."}},
    // 45
    {{12, 3, 2, 24, 72, 8},
     {"vduw.uvw.dmth/pcbs.kaf.wvdq/uanh.lbj.qast/eokx.ncx.hjmb",
      "qik...c..ofl./opg......gmj./eni..e...xrs./.............",
      "rg.......pf../il.......rt../............./............."}},
    // 46
    {{8, 5, 2, 25, 75, 5},
     {"ybqy.vmup/lxlv.xads/waywonlbw/d..sog..u/cruxktpjg/vjqbameoc",
      "jch..knf./mqg..det./........./...ts..../erphfkin./.........",
      "rh...fi../........./........./...i...../........./........."}},
    // 47
    {{11, 5, 2, 25, 75, 4},
     {".xh..sw..rt./sdnuyewmyjxr/xkc.wndr.phd/.u..sfly..v./ntgp.pq.gblo/ckhm.ie.ojve",
      ".u...f...j../mi..taq..bl./....fko...../.....g....../.aq..c..bv../............",
      "............/....ai....../............/............/............/............"}},
    // 48
    {{8, 5, 2, 26, 78, 8},
     {"zlynwbtxm/cwlyizoer/vsg...lbx/per...xoh/jvnyjchqu/.rgdtebt.",
      "ksgnisqc./vo....ih./az....md./jf....up./.awmkfd../.........",
      "k.....q../p.....f../a.....u../........./........./........."}},
    // 49
    {{9, 5, 2, 26, 78, 9},
     {"...ycky.../..vnszxr../fyzkofbsxf/xcvbquznen/..ltsewu.b/...koic...",
      "...thi..../..goedg.../aqpjjmldm./..lgrpj.../...ahr..../..........",
      "...ai...../..tpud..../..whmq..../...vw...../........../.........."}},
    // 50
    {{12, 5, 2, 27, 81, 4},
     {"..kr.....ky../.Awez...qfnA./sfjwoy.jsxjzo/rzoqgf.vAnepv/.nrex...ixsy./..ck.....cm..",
      "..p......b.../.qcb....hdt../alhgi..ulgpl./.tbm....vtw../..d......a.../.............",
      "............./.ua......u.../.hd.....mi.../............./............./............."}},
    // 51
    {{10, 5, 2, 27, 81, 8},
     {"..yryc...../.Agzmw..und/zoxcwqd.rck/Afnuktw.ntv/.rdxpz..bph/..mgiu.....",
      "..lye....../.sgpb...sm./txoevh..ej./.ojqk...af./..hia....../...........",
      "..lb......./.vsi....j../.aql....f../..A......../.........../..........."}},
    // 52
    {{10, 5, 2, 28, 84, 8},
     {"ArB.xrA.ueo/zdw.cjz.crx/oyx.tge.oju/evm.yBl.vdy/wlA.nvp.mqs/hci.gdt.zik",
      "ib..pa..kb./sg..ml..tB./.........../bp..qf..qf./wj..ah..nu./...........",
      "k...f...s../.........../.........../a...h...n../.........../..........."}},
    // 53
    {{11, 5, 2, 28, 84, 9},
     {"hrnxvz.jphsc/zpAcv..wemfu/kcyr....tbyq/Asn..zhyp.../sA.Budojl.../b..gmfwbxB..",
      "ejox...lqai./gdr.....wft./km........../v....oli..../...Baidu..../............",
      "at......ke../q.........../............/.....ng...../............/............"}},
    // 54
    {{8, 5, 2, 29, 87, 9},
     {"ABqByqhnh/hBugjCtcw/rqn...yzf/fCvA..tsw/zmnzxCmip/cofrjAmkw",
      "dxybgjpa./il....dp./ru....ca./vbs...gv./iolxkead./.........",
      "s.....o../b.....l../k.....u../te....e../........./........."}},
    // 55
    {{9, 5, 2, 29, 87, 9},
     {".yB...rxek/ACqgymdjtx/BeCyA.smdC/xrdlB.qwgu/zmozg.jsnb/hcvke.....",
      ".t....uqi./vcja..bn../tofr..Ah../hnkc..fpa./plbi....../..........",
      "......u.../pvs...a.../ifo...l.../wzw......./........../.........."}},
    // 56
    {{10, 5, 2, 30, 90, 4},
     {"ojho...mic./nbkm...fal./nlio...lem./dobdmindkgo/fhemnalcbje/kmkc...ifd.",
      "gjl....bg../neh....fa../kao....dj../ibj..algci./fgc....eh../...........",
      "ng.....c.../ae.....b.../jd.....h.../hk.....f.../.........../..........."}},
    // 57
    {{9, 5, 2, 30, 90, 3},
     {"emkhmilfmi/oiancnhlak/dolmeckdgd/jb.......j/fjnhfobakn/ngbjocmohg",
      "kiokaendg./hgcfljlef./l........./d........./mgbaecibf./..........",
      "aijcdbeh../........../........../........../........../.........."}},
    // 58
    {{9, 5, 2, 31, 93, 9},
     {"A...Dl...h/hvcEhCuzrB/Amzizqdctl/EdqDmlyngv/sDmipcgjBe/q...dw...E",
      "....x...../sCaxugvbk./CpAknBero./atifepsjy./....w...../..........",
      "........../xnrkfobt../aubowjyf../........../........../.........."}},
    // 59
    {{9, 5, 2, 31, 93, 8},
     {"vAhB..Dtho/gCoh..jEfB/Dkum..CoAj/ErEf..tzgv/ugkC..Dmrn/Axyq..djyv",
      "wdk...uqi./pfz...xmr./lib...nib./Bde...spt./bws...azc./..........",
      "qe....na../ap....cl../yw....xs../lc.....e../........../.........."}},
    // 60
    {{12, 5, 2, 32, 96, 9},
     {"lBh...F...fxE/FrytAy.EtDcqy/hAgjup.cqxlfD/xcwpAk.qBtgFi/rh.kuo.Cjg.pB/......v......",
      "kE........zl./rduib..mdnfw./enCmv..sisaD./o..bz..ad..n./............./.............",
      "v.........C../asem...bwez../...j...o...../............./............./............."}},
    // 61
    {{11, 5, 2, 32, 96, 9},
     {"....Fs.yjF../yFk.EoEDvy.o/kuxsjrnfjDf./Dgp..uieBotx/AEiznfvsvkqh/.pnCc.mgh...",
      "....e..rl.../wd..miwdt.../bu...cgBrb../Ae...CtxhzC./.apl..bq..../............",
      ".......a..../q....dzl..../a....BcAw.../......m...../............/............"}},
    // 62
    {{11, 5, 2, 33, 99, 9},
     {"..DC....Ef../GBnGnuFqmtqA/FeCpEetjwFeG/qtiujpifmApz/CyxfBnguDjmv/..sc....lE..",
      "..c.....a.../Bsg.big.yrv./xhk.ord.dho./kcz.alv.ADw./..k.....b.../............",
      "............/xd..sh..or../lz..ay..wb../............/............/............"}},
    // 63
    {{11, 5, 2, 33, 99, 9},
     {"lGB.Ftwm.zCq/yfF.GpeB.gEd/pCl.wvlG.qfz/eyCs.et.uktj/EAq.Dpho.mxD/hnk.fAug.zFd",
      "cv..Acm..dj./xg..iok..rb./jE.......hn./Bs.......ui./bD..rcx..aw./............",
      "i...na...y../r........s../a........v../o........b../............/............"}},
    // 64
    {{12, 5, 2, 34, 102, 9},
     {"qzf..dsk..exi/Amp..xmd..vlr/eaj..ufC..zei/Cbo..Bpv..pwA/cos.dyfqD.zta/jxy.CmkAj.oDb",
      "dn...ct...lg./bd...ib...dr./yg...ng...au./ht...sk...rn./bv..wcaq..Bc./.............",
      "c....D....u../h....a....h../w....b....c../a....l....B../............./............."}},
    // 65
    {{12, 5, 2, 34, 102, 6},
     {".....fwq...../mrdl.Cka.weks/advr.mvc.Cnau/ndlw.Dhz.lzqh/Dvfq.eyu.scbD/hdrC.....mcdn",
      ".....yi....../aei..ct..ajp./ozt..kg..Aft./uox..id..sbA./Abj......xBo./.............",
      ".....B......./pB...a...bg../bg...c...xb../cj.......py../............./............."}},
    // 66
    {{10, 5, 2, 35, 105, 6},
     {"xpwbyjsouyb/cgjfszrfnxo/pln....wCea/zuy....acev/iroccbdncqk/Cwfljpqexbf",
      "Bhvdzqthce./dd.....mAk./ur.....edv./fB.....sCa./adkAthalAb./...........",
      "m......mi../e......af../g......bt../i......Bg../.........../..........."}},
    // 67
    {{13, 5, 2, 35, 105, 9},
     {"Dvw.........../iob.........../xeCndb......../lahsqeqapCevhl/AnwiAhxnckxstc/imqeljCbctdgzb",
      "au............/Do............/drob........../bmcBwjzfcrvpa./jDfAasdpktfyu./..............",
      "e............./B............./rgB.........../aekzdgydcuym../............../.............."}},
    // 68
    {{13, 5, 2, 36, 108, 9},
     {"iBqd......lubc/dfvy......fhai/wclcucbockyfeD/oDqhBnygreeufw/ekzn......esca/eCwq......hAlo",
      "aCj.......xbb./smg.......bvp./jpf.a...k.pda./xDs.......tmd./zdv.......tjB./..............",
      "At........Ai../mf........bC../zn........xg../ar........rd../............../.............."}},
    // 69
    {{13, 5, 2, 36, 108, 9},
     {"ezCvm..ab..bre/Ewgdr..pD..xjd/qezAc..vp..evA/Cbqkd..ja..ock/kcAgw..wl..zsb/Ermup......CbD",
      "uygd...j...Da./acns...f...ot./Bifq...t...ex./duxn...a...Bi./Elhm.......cf./..............",
      "bBh........y../sat........c../dyn........o../leh........i../............../.............."}},
    // 70
    {{13, 5, 2, 37, 111, 9},
     {"evnf.zdjad.emz/.eDk..xDxd.cjd/Eaovd.vmCo..et/kpjEw.ageA..sl/.Eem..bDwb.fzc/.dxu.sofAc.iyt",
      ".pc...sci..if./.nh...wnC...p./bquk..rfq...l./.fg...ahB...B./.yb...Aqb..tb./..............",
      ".a....rh....../.g....aB....../.y....Cl....../.r....uc....../............../.............."}},
    // 71
    {{13, 5, 2, 37, 111, 3},
     {"cxDzwb..raBFdh/rEeckD..ehuADk/wndwuy..Ajd.uF/qzn.AdCenE.Fgt/Emb.sjvsar.CxB/dqi.kaehmc.blp",
      "igBoc...bvftb./Cv.ye...xl..z./............../cd..io.fm..gl./qj..as.te..bp./..............",
      "y..a....f...../............../............../a...o..p...c../............../.............."}},
    // 72
    {{13, 5, 2, 38, 114, 9},
     {"sCdw......eAl./Dawk......Eav./kEfF.eCrFjvCfr/cmrd.wblcmaeyb/sjbo.nqvfuDdBh/doFi......hkA.",
      "ucj.......Da../iqo.......fe../sbl..BaztchqE./epd..gAndxybm./xfi.......tp../..............",
      "uc........e.../ya........g.../zp...fxbntcz../gB............/............../.............."}},
    // 73
    {{13, 5, 2, 38, 114, 9},
     {"n....kdec...../.....GoCi...../....xeCtFp..../mwDetdqCjzFgBa/GbiFprxDEotdwi/armcjsblgycDud",
      ".....hfc....../.....wxn....../....uoaBb...../aAphzleGjdekg./uvdBbkyfvmrnb./..............",
      ".....Eq......./.....Aa......./....yfse....../azEqclvAbshc../............../.............."}},
    // 74
    {{13, 5, 2, 39, 117, 9},
     {"fyp.mdu.n.gqcl/Aak.xqe.f.wCqd/evC.vcs.p.raiz/tdn.jkg.t.EfBE/jFl.AxF.e.DxpD/byF.saz.h.lbre",
      "Ab..mi....wBo./ev..dg....uaC./kc..ha....dyi./gt..es....EfB./an..jc....obD./..............",
      "d...h.....zf../f...b.....cm../g...w.....rg../b...o.....uc../............../.............."}},
    // 75
    {{13, 5, 2, 39, 117, 9},
     {"zeB..Dphd..xie/bjG..vaGF..kal/DftEdCxqk..lvo/vchpceFcw..uhs/tox..yBbd..ABb/afd..rGEj..Cgm",
      "zc...eAm...br./gl...sfz...nf./ais.FCbD...wg./Aw...rpn...uc./mi...eyE...dq./..............",
      "f....to....e../d....ub....k../q....yn....f../j....ca....a../............../.............."}},
    // 76
    {{10, 5, 2, 40, 120, 4},
     {".jarcolge../.tqijkaqdm./tohlfenhpg./bsmaoscjile/tgdnlfmrb../.kjicpkds..",
      ".jpgednp.../.kfbqihar../tanhmclge../locserkd.../.iqgbqof.../...........",
      ".amjrcp..../.pdnhqfb.../isfkrmh..../.ottbsn..../.........../..........."}},
};
// clang-format on

constexpr int32_t CellCount(const LevelSource& s) {
    // Counts empty cells too, since they also take a byte in the record. The int8_t fields are
    // widened to int before the arithmetic, so the largest extent used, 14 * 6 * 3 = 252, does not
    // overflow although it would not fit an int8_t.
    return (s.Header[0] + 1) * (s.Header[1] + 1) * (s.Header[2] + 1);
}

// Gives 'a' 1, 'z' 26, 'A' 27 and 'G' 33, the last kind that BuildBoard accepts. Anything else
// gives -1, the row separator included; SourceWellFormed relies on that to notice a row that is
// too short. A new kind letter needs a wider range here and a larger KindPictureCount in the
// board.
constexpr int8_t DecodeCell(char ch) {
    if (ch == '.') return 0;
    if (ch >= 'a' && ch <= 'z') return static_cast<int8_t>(ch - 'a' + 1);
    if (ch >= 'A' && ch <= 'G') return static_cast<int8_t>(ch - 'A' + 27);
    return -1;
}

// Every present layer has MaxRow + 1 rows of MaxColumn + 1 known characters;
// every absent layer is empty.
constexpr bool SourceWellFormed(const LevelSource& s) {
    // One pointer walks through each layer's text in step with the header's rows and columns, so a
    // mismatch in either direction shows up as an unexpected character.
    for (int32_t l = 0; l < 3; ++l) {
        const char* p = s.Layers[l];
        if (l > s.Header[2]) {
            // Text in a layer above MaxLayer would be left out by DecodeCatalogue without a word,
            // so it is refused here. This catches a layer that was drawn while the header still
            // has the old MaxLayer.
            if (*p != '\0') return false;
            continue;
        }
        for (int32_t r = 0; r <= s.Header[1]; ++r) {
            for (int32_t c = 0; c <= s.Header[0]; ++c) {
                // The end of the text is tested before the pointer moves on, so the walk cannot
                // leave the string. A short row fails here as well: with three columns, "ab/bba"
                // has '/' where the third cell should be, and that decodes to -1.
                if (*p == '\0' || DecodeCell(*p) < 0) return false;
                ++p;
            }
            // Separators stand between rows only, so none is expected after the last one. A row
            // that is too long fails here: with three columns, "abac/bba" has 'c' where '/' should
            // be.
            if (r < s.Header[1]) {
                if (*p != '/') return false;
                ++p;
            }
        }
        // Something left over means an extra row, or an extra cell in the last row.
        if (*p != '\0') return false;
    }
    return true;
}

// Stops at the first level that fails; the assertion below then breaks the build but does not tell
// which level it was.
constexpr bool AllSourcesWellFormed() {
    for (const LevelSource& s : kLevelSources) {
        if (!SourceWellFormed(s)) return false;
    }
    return true;
}
// The offsets come from the headers while the bytes come from the texts. This check is what makes
// the two agree: without it, one missing character would shift all later levels away from their
// offsets.
static_assert(AllSourcesWellFormed(), "a level's rows do not match its header");

// Running sums of record sizes, each being the header plus CellCount. Level 1 takes 6 + 6 = 12
// bytes and level 2 takes 6 + 9 = 15, so the offsets begin 0, 12, 27. The extra last entry is the
// end of the last record, which lets MakeRecords get each size by subtracting neighbours.
constexpr std::array<int32_t, LevelCount + 1> RecordOffsets() {
    std::array<int32_t, LevelCount + 1> offsets{};
    for (int32_t n = 0; n < LevelCount; ++n) {
        offsets[n + 1] = offsets[n] + LevelHeaderSize + CellCount(kLevelSources[n]);
    }
    return offsets;
}

constexpr std::array<int32_t, LevelCount + 1> kRecordOffsets = RecordOffsets();
// The last offset is the end of all records and so the size of the whole block.
constexpr int32_t kCatalogueSize = kRecordOffsets[LevelCount];
// Pins the total size. Changing a level's extent, or adding or removing a level, changes the sum
// and this number must follow: one more column in level 1 adds 2 bytes and gives 11592. Exchanging
// letters within the same extent leaves it as it is.
static_assert(kCatalogueSize == 11590);

// Writes the records one after another without gaps. Level 1, "aba/bba", becomes its six header
// bytes 2, 1, 0, 2, 6, 3 followed by 1, 2, 1, 2, 2, 1.
constexpr std::array<int8_t, kCatalogueSize> DecodeCatalogue() {
    std::array<int8_t, kCatalogueSize> bytes{};
    // Runs on across levels and is not reset, so it meets each record's offset only because every
    // level writes exactly the number of bytes that RecordOffsets counted for it.
    int32_t at = 0;
    for (const LevelSource& s : kLevelSources) {
        for (int8_t h : s.Header) bytes[at++] = h;
        // Only the layers up to MaxLayer are written, the same number CellCount multiplies by. The
        // resulting order is layer, then row, then column; BuildBoard's loops and the index in
        // RecordCell depend on it.
        for (int32_t l = 0; l <= s.Header[2]; ++l) {
            for (const char* p = s.Layers[l]; *p != '\0'; ++p) {
                // The separators only help the reader of the table; they take no byte, and
                // CellCount leaves them out as well.
                if (*p != '/') bytes[at++] = DecodeCell(*p);
            }
        }
    }
    return bytes;
}

// Has to be an object of static storage, not a temporary: the records and the span handed out
// below point into it.
constexpr std::array<int8_t, kCatalogueSize> kCatalogue = DecodeCatalogue();

constexpr std::array<LevelRecord, LevelCount> MakeRecords() {
    std::array<LevelRecord, LevelCount> records{};
    for (int32_t n = 0; n < LevelCount; ++n) {
        // For level 2, n is 1: its bytes begin at offset 12 and its size is 27 - 12 = 15.
        records[n].Bytes = kCatalogue.data() + kRecordOffsets[n];
        records[n].Size = kRecordOffsets[n + 1] - kRecordOffsets[n];
    }
    return records;
}

// Lives as long as the program, so a pointer from FindLevelRecord can be kept and must not be
// deleted.
constexpr std::array<LevelRecord, LevelCount> kRecords = MakeRecords();

}  // namespace

// Levels count from 1 and the table from 0, so level 1 is entry 0. A number outside 1..LevelCount,
// such as 0 or one past the last level, gives nullptr, which the caller has to test before opening
// the record.
const LevelRecord* FindLevelRecord(int32_t level) {
    if (level < 1 || level > LevelCount) return nullptr;
    return &kRecords[level - 1];
}

// A view of all records in level order, headers included; nothing is copied. There is no mark
// between records, so a reader finds the next one only by working out the size from the header.
std::span<const int8_t> LevelCatalogueBytes() {
    return {kCatalogue.data(), kCatalogue.size()};
}

// The three tracks take turns: levels 1, 2 and 3 get tracks 1, 2 and 3, and level 4 starts again
// with 1. A level outside the catalogue gives 0, for which LevelTrackAsset returns nullptr.
int32_t LevelMusicTrack(int32_t level) {
    if (level < 1 || level > LevelCount) return 0;
    return (level - 1) % 3 + 1;
}

// File numbers run one ahead of track numbers, so track 1 is "music2.ogg". The names are string
// literals and need no freeing; an unknown track gives nullptr, so test the result before using it
// as text.
const char* LevelTrackAsset(int32_t track) {
    switch (track) {
        case 1:
            return "music2.ogg";
        case 2:
            return "music3.ogg";
        case 3:
            return "music4.ogg";
        default:
            return nullptr;
    }
}

// The cursor covers the bytes from the first up to, but not including, the end. It points at the
// bytes and not at the record object, so it stays usable as long as the bytes do. Each call starts
// again at the header.
RecordCursor OpenRecord(const LevelRecord& record) {
    return {record.Bytes, record.Bytes + record.Size};
}

int8_t ReadRecordByte(RecordCursor& cursor) {
    // At the end the cursor stays where it is and further reads keep giving 0. That is also the
    // byte of an empty cell, so a record that ends early yields empty cells rather than a failure,
    // and the caller cannot tell the two apart from the value alone.
    if (cursor.Next == nullptr || cursor.Next >= cursor.End) return 0;
    return *cursor.Next++;
}

// Each read moves the cursor, so these lines must keep the byte order of LevelSource::Header.
// Afterwards the cursor stands on the first cell, where BuildBoard expects it; calling this a
// second time on the same cursor would take cells for header fields.
LevelHeader ReadLevelHeader(RecordCursor& cursor) {
    LevelHeader h;
    h.MaxColumn = ReadRecordByte(cursor);
    h.MaxRow = ReadRecordByte(cursor);
    h.MaxLayer = ReadRecordByte(cursor);
    h.TripleCount = ReadRecordByte(cursor);
    h.TileCount = ReadRecordByte(cursor);
    h.LastSlotIndex = ReadRecordByte(cursor);
    return h;
}

int8_t RecordCell(const LevelRecord& record, int32_t column, int32_t row, int32_t layer) {
    // The extent is read straight from the bytes below, so the record must hold at least a whole
    // header first.
    if (record.Size < LevelHeaderSize) return 0;
    const int32_t maxColumn = record.Bytes[0];
    const int32_t maxRow = record.Bytes[1];
    const int32_t maxLayer = record.Bytes[2];
    // Tested against the level's own extent, not the board's fixed size. Without this, a column
    // one too large would land on the first cell of the next row. Outside the extent the result is
    // 0, the same as for an empty cell.
    if (column < 0 || column > maxColumn || row < 0 || row > maxRow || layer < 0 ||
        layer > maxLayer) {
        return 0;
    }
    // Skips the header, then whole rows of the lower layers and of this one, then the columns. In
    // level 6, with 3 columns and 3 rows, column 1, row 0 of layer 1 is at 6 + (1 * 3 + 0) * 3 + 1
    // = 16, which holds the 'c' of "bc.", so the result is 3.
    const int32_t at = LevelHeaderSize + (layer * (maxRow + 1) + row) * (maxColumn + 1) + column;
    // Covers a record whose header promises more cells than its size holds; the cells beyond its
    // end read as empty, as they do through ReadRecordByte.
    if (at >= record.Size) return 0;
    return record.Bytes[at];
}

}  // namespace zelvan::core
