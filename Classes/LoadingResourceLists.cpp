/*
 * Holds the resource paths that the loading steps work through, and loads nothing itself. The boot
 * set is one texture list plus armature batches picked by number, and bootLoadCount adds them up
 * as the total for progress. The battle set is one list of armature exports, which
 * releaseBattleArmatures walks to unload them. Armature lists are built on first use and then
 * shared by reference for the rest of the run, while the texture list is built anew at each call.
 */
#include "LoadingResourceLists.h"

#include <initializer_list>

#include "armature/ArmatureDataManager.h"

namespace LoadingResourceLists {

namespace {

// Appends folder + name for each name.
void addFolder(std::vector<std::string>* list, const std::string& folder, std::initializer_list<const char*> names) {
    // The two parts are joined as they stand, so the folder argument must end in '/'.
    for (const char* name : names) list->push_back(folder + name);
}

// Appends prefix + n + suffix for n = first..last.
void addNumbered(std::vector<std::string>* list, const std::string& prefix, int first, int last,
                 const std::string& suffix) {
    // Both ends are included: 1 to 6 adds six entries, and a first above last adds none. Numbers
    // are written without padding, so a leading zero has to be part of the prefix.
    for (int n = first; n <= last; ++n) list->push_back(prefix + std::to_string(n) + suffix);
}

// An animation "F/N" with its sheet count.
struct Animation {
    // Has no extension and no sheet number. A digit at its end belongs to the name:
    // "MainUI/TouSu/tousujianyi1" with one sheet gives tousujianyi10.png and
    // tousujianyi1.ExportJson.
    const char* path;
    // Must match the sheets on disk: each one counts as a separate load, and 0 would drop the
    // animation from its batch.
    int sheets;
};

// One load per sheet k: "F/Nk.png", "F/Nk.plist", and "F/N.ExportJson" for all.
std::vector<ArmatureLoad> expand(std::initializer_list<Animation> animations) {
    std::vector<ArmatureLoad> loads;
    for (const Animation& animation : animations) {
        const std::string base = animation.path;
        // Sheets count from 0. The entry ending in "zhanqian_shengli_shibai0" with 2 sheets yields
        // stems ending in shibai00 and shibai01, both paired with shibai0.ExportJson.
        for (int sheet = 0; sheet < animation.sheets; ++sheet) {
            const std::string stem = base + std::to_string(sheet);
            // The export path is repeated for every sheet, so each load is complete by itself and
            // a step can handle one without looking at its neighbours.
            loads.push_back({stem + ".png", stem + ".plist", base + ".ExportJson"});
        }
    }
    return loads;
}

// The 15 animations expand to 25 loads, because several have more than one sheet; Juqingdonghua
// alone gives 5.
const std::vector<ArmatureLoad>& batch1() {
    // Story, complaint, the six heroes of the hero select, the menu buttons
    // and level-up, the pet and effect animations.
    static const std::vector<ArmatureLoad> loads = expand({
        {"MainUI/vek_xin_shoup_sz/vek_xin_shoup_sz", 1},
        {"MainUI/Juqingdonghua/Juqingdonghua", 5},
        {"MainUI/TouSu/tousujianyi1", 1},
        {"MainUI/jiaose1/Zhan_kq", 1},
        {"MainUI/jiaose2/Zhan_kz", 2},
        {"MainUI/jiaose3/Wex_zhanshi1", 1},
        {"MainUI/jiaose4/Wex_zhanshi3", 1},
        {"MainUI/jiaose5/Wex_zhanshi4", 3},
        {"MainUI/jiaose6/Wex_zhanshi2", 1},
        {"MainUI/anniujihe", 1},
        {"MainUI/shengji", 1},
        {"MainUI/gugeTX/daojutanchuguang", 2},
        {"MainUI/ChongWu/guge/vek_youxizhong_xiaohuoban", 3},
        {"MainUI/shengji/vek_shengjitx/vek_shengjitx", 1},
        {"MainUI/shengji/Juese_jinjie_tx/Juese_jinjie_tx", 1},
    });
    // A reference to the function's static vector, which stays valid until the program ends, so
    // callers may keep it between frames. The same holds for the other batches.
    return loads;
}

// Expands 20 animations to 27 loads. Each path repeats its folder in full, since expand adds
// nothing in front of it.
const std::vector<ArmatureLoad>& batch2() {
    // Level select, pre-battle and result screens, pets, red envelopes.
    static const std::vector<ArmatureLoad> loads = expand({
        {"MainUI/xuanguan/vek_x_xg_lb/vek_x_xg_lb", 1},
        {"MainUI/xuanguan/xianshi_libao/xianshi_libao", 1},
        {"MainUI/xuanguan/vekxinxuanguan1/vekxinxuanguan1", 1},
        {"MainUI/xuanguan/vekxinxuanguan2/vekxinxuanguan2", 3},
        {"MainUI/xuanguan/vekxinxuanguan3/vekxinxuanguan3", 1},
        {"MainUI/xuanguan/vekxinxuanguan4/vekxinxuanguan4", 1},
        {"MainUI/xuanguan/vekxinxuanguan5/vekxinxuanguan5", 2},
        {"MainUI/xuanguan/vekxinxuanguan6/vekxinxuanguan6", 2},
        {"MainUI/xuanguan/Yun/Yun", 2},
        {"MainUI/xuanguan/vek_weikaiqi/vek_weikaiqi", 1},
        {"MainUI/XingJiJiangLi/xingjijiangli_libao", 1},
        {"MainUI/zhanqian_shengli_shibai/zhanqian_shengli_shibai0", 2},
        {"MainUI/zhanqian_shengli_shibai/zhanlibuzu_tishi/zhanlibuzu_tishi", 1},
        {"MainUI/JiesuoMianfei/JiesuoMianfei", 1},
        {"MainUI/Xiaohuoban_Gusto/Xiaohuoban_Gusto", 2},
        {"MainUI/Kaishiyouxi_anniu/Kaishiyouxi_anniu", 1},
        {"MainUI/xuanguan/daojishi_lingjinbi/daojishi_lingjinbi", 1},
        {"MainUI/hongbao/qhb_UI_yxz/qhb_UI_yxz", 1},
        {"MainUI/hongbao/gongxihuode_hongbao_01/gongxihuode_hongbao_01", 1},
        {"MainUI/gongxihuode_xin_01/gongxihuode_xin_01", 1},
    });
    return loads;
}

// Expands 23 animations to 29 loads; libao_quellbrandt has 5 sheets and Quell_jianzao_tanchu has
// 3.
const std::vector<ArmatureLoad>& batch3() {
    // Building screen, stamina, rewards, gift packs, activity button, daily
    // reward.
    static const std::vector<ArmatureLoad> loads = expand({
        {"MainUI/JianZao/Quell_jianzao_shumuzhalan/Quell_jianzao_shumuzhalan", 1},
        {"MainUI/JianZao/Quell_jianzao_zuidiceng/Quell_jianzao_zuidiceng", 1},
        {"MainUI/JianZao/Quell_jianzao_chitang/Quell_jianzao_chitang", 1},
        {"MainUI/JianZao/Quell_jianzao_fengche01/Quell_jianzao_fengche01", 1},
        {"MainUI/JianZao/quell_jianzao_tudi/quell_jianzao_tudi", 1},
        {"MainUI/JianZao/quell_jianzao_Btn/quell_jianzao_Btn", 1},
        {"MainUI/JianZao/quell_daocaoren/quell_daocaoren", 1},
        {"MainUI/JianZao/Quell_jianzao_tanchu/Quell_jianzao_tanchu", 3},
        {"MainUI/JianZao/vekcloud01/vekcloud01", 1},
        {"MainUI/yxz_bcdc/yxz_bcdc", 1},
        {"MainUI/XingJiJiangLi/xx_jiangli_xin/xx_jiangli_xin", 1},
        {"MainUI/zhanqian_shengli_shibai/3xingjiangli_xin_01/3xingjiangli_xin_01", 1},
        {"MainUI/TiLi/zhanqian_dianch/zhanqian_dianch", 1},
        {"MainUI/xuanguan/success_ui/success_ui", 1},
        {"MainUI/JianZao/jianzao_xxys/jianzao_xxys", 1},
        {"MainUI/JianZao/Haiyang_jianzao_ditu/Haiyang_jianzao_ditu", 1},
        {"MainUI/JianZao/Haiyang_jianzao_huahuati/Haiyang_jianzao_huahuati", 1},
        {"MainUI/JianZao/Haiyang_jianzao_xiguachuan/Haiyang_jianzao_xiguachuan", 1},
        {"MainUI/JianZao/Haiyang_jianzao_zhangyu/Haiyang_jianzao_zhangyu", 1},
        {"MainUI/buy/libao_quellbrandt/libao_quellbrandt", 5},
        {"MainUI/buy/libao_shenlinlihe/libao_shenlinlihe", 1},
        {"MainUI/mirn_hd_btn/mirn_hd_btn", 1},
        {"MainUI/meiri/xx_mrjl_xint/xx_mrjl_xint", 1},
    });
    return loads;
}

}  // namespace

// Pets are numbered from 1. Pet 3 gives "MainUI/ChongWu/chongwu_touxiang3.png", which is also how
// the boot list names it, so the screens and the preload agree on the path.
std::string petPortrait(int pet) {
    // An empty string means there is no such pet; callers that take a number from elsewhere must
    // test for it before loading.
    if (pet < 1 || pet > 4) return "";
    return "MainUI/ChongWu/chongwu_touxiang" + std::to_string(pet) + ".png";
}

// The same range rule as petPortrait, but the file lies directly in MainUI.
std::string petPurchasePicture(int pet) {
    if (pet < 1 || pet > 4) return "";
    return "MainUI/jifeitc_chongwu" + std::to_string(pet) + ".png";
}

// Kept whole: the list is data, and its order is the order of loading.
std::vector<std::string> bootTextures() {
    std::vector<std::string> list;
    // The calls below add exactly 223 entries, so the vector is allocated once. The number is only
    // a capacity: a list that outgrows it still works, and the load total comes from size().
    list.reserve(223);
    addFolder(&list, "Default/", {"defaultBMFont.png", "Sprite.png", "TextAtlas.png"});
    addFolder(&list, "TouSu2/", {"TouSuPL.png"});
    // The folder is given once per call and the names stay short. A file name may return under
    // another folder, as sl_bjt.jpg and xxxx.png do below; those are different paths and both are
    // needed.
    addFolder(&list, "MainUI/",
              {"guanbianniu.png",
               "guanboyinyueanniu.png",
               "guanyuanniu.png",
               "moreGame.png",
               "shezhianniu.png",
               "shezhianniudikuang.png",
               "shouping.jpg",
               "yingpian.png",
               "yinyueanniu.png",
               "bj2.jpg",
               "shengxingbj.jpg",
               "shoupingbjmh.jpg",
               "sl_bjt.jpg",
               "zg.jpg",
               "2tt.png",
               "7tt.png",
               "back.png",
               "closeBtn.png",
               "conditionNum.png",
               "conditionNum1.png",
               "danmuzhanshi_01.png",
               "danmuzhanshi_Btn.png",
               "fenshu_zhanli_NO.png",
               "goumai.png",
               "guanyu.png",
               "ignore.png",
               "jianTou.png",
               "jiesuo_shuzi.png",
               "jifeitc_bjk.png",
               "jifeitc_btn_gm.png",
               "jifeitc_btn_qx.png"});
    // The order 2, 4, 3 is the loading order, not the pet order. Pet 1's purchase picture is not
    // in this list, so it is not preloaded here.
    list.push_back(petPurchasePicture(2));
    list.push_back(petPurchasePicture(4));
    list.push_back(petPurchasePicture(3));
    // The same folder as before: the list was split to place the three purchase pictures between
    // the two groups. After this call it holds 76 entries.
    addFolder(&list, "MainUI/",
              {"jifeitc_kjkq.png",
               "jifeitc_kjkz.png",
               "jinbibuzhu.png",
               "JSjiesuochenggong.png",
               "qiangsjlizi.png",
               "RWjiesuo2.png",
               "RWjiesuo4.png",
               "RWjiesuo5.png",
               "RWjiesuo6.png",
               "shengji.png",
               "shengjianniu.png",
               "shoupingbjmh1.png",
               "shuzi_NO11.png",
               "taizi.png",
               "text_JieSuoHuoBan.png",
               "text_XieZai.png",
               "text_ZhuangBei.png",
               "ts_gm_bj.png",
               "weixuan.png",
               "vek_x_btn_01.png",
               "vek_x_btn_03.png",
               "vek_x_btn_05.png",
               "xinx_tanchu_03.png",
               "xinx_tanchu_04.png",
               "xinx_tanchu_05.png",
               "xinx_tanchu_qd.png",
               "murraxinxi.png",
               "xuanguanka_shuzi_NO.png",
               "xuanmurra_mianfeihd.png",
               "xuanzhong.png",
               "xxjkyxzg.png",
               "xxxx.png",
               "yijianmanji.png",
               "yijianmanji2.png",
               "zf_tx.png",
               "zhanqian_NO.png",
               "zhuanpanchoujiang_033.png",
               "zuanshibuzhu.png"});
    addFolder(&list, "MainUI/ChongWu/", {"90zzzzsss.png", "120zzzss.png", "6600jinbi.png"});
    // Portrait 3 comes before the menu pictures and 4, 1 and 2 after them, so all four portraits
    // are preloaded although not side by side.
    list.push_back(petPortrait(3));
    addFolder(&list, "MainUI/ChongWu/", {"Menu_jiesuo.png", "Menu_yizhuangBei.png", "Menu_zhuangBei.png"});
    list.push_back(petPortrait(4));
    list.push_back(petPortrait(1));
    list.push_back(petPortrait(2));
    addFolder(&list, "MainUI/guge/", {"index_light.png"});
    addFolder(&list, "MainUI/hongbao/", {"hongbao_da_03.png", "qhb_dlyuan.png", "qhb_xiaohongb.png"});
    addFolder(&list, "MainUI/JianZao/", {"quell_jianzao_libaqiang.png"});
    addFolder(
        &list, "MainUI/jiaoseLevel/",
        {"juese_brn1.png", "juese_kaijiabrn.png", "juese_kaijiakq.png", "juese_kaijiakz.png", "juese_kq1.png",
         "juese_kz1.png", "juesezhanli_NO.png", "Shengji_jf_80z.png", "Shengji_jf_400z.png", "Shengji_jf_2000j.png",
         "Shengji_jf_4000j.png", "Shengxing_jifei_40.png", "Shengxing_jifei_60.png", "Shengxing_jifei_80.png"});
    // The 0 closes the prefix, giving meirijiangli_tanchu_01.png to meirijiangli_tanchu_07.png.
    // This fits single digits only: a last of 10 would produce "010".
    addNumbered(&list, "MainUI/meiri/meirijiangli_tanchu_0", 1, 7, ".png");
    addFolder(&list, "MainUI/meiri/", {"mianfeilingqu_xx.png", "mrjl_bj.png", "yilingqu_bz.png"});
    // Written out by name because the numbers have gaps: 5, 8, 9, 11 and 14 are absent, and a
    // numbered run would ask for them.
    addFolder(&list, "MainUI/NewRenWu/",
              {"youxi_renwu1.png", "youxi_renwu2.png", "youxi_renwu3.png", "youxi_renwu4.png", "youxi_renwu6.png",
               "youxi_renwu7.png", "youxi_renwu10.png", "youxi_renwu12.png", "youxi_renwu13.png", "youxi_renwu15.png"});
    addFolder(&list, "MainUI/shengji/",
              {"01.png", "manxing79.png", "shengji_shuzi.png", "shengjiJinJiebj.png", "shengxing_suip_brn.png",
               "shengxing_suip_kjbrn.png", "shengxing_suip_kjkq.png", "shengxing_suip_kjkz.png",
               "shengxing_suip_NO.png", "shengxing_suip_kq.png", "shengxing_suip_kz.png", "shengxingbj.png",
               "shengxingbutton.png", "shengxingbutton2.png", "shengxingbutton12.png", "shengxingbutton22.png"});
    // Adds shengxingjineng_01.png to shengxingjineng_06.png between two groups of the same folder,
    // which is why the folder appears in a call on each side.
    addNumbered(&list, "MainUI/shengji/shengxingjineng_0", 1, 6, ".png");
    addFolder(&list, "MainUI/shengji/",
              {"shuxing_1.png", "shuxing_2.png", "shuxing_3.png", "text_dengjibuzutishi.png", "tuopanpoa.png",
               "xing.png", "xing_yy.png", "xx_gjl.png", "xx_sml.png", "yimanji89.png"});
    addFolder(&list, "MainUI/shop/", {"qiangsjlizi.png", "shangcheng_xiaoguo07.png"});
    addFolder(&list, "MainUI/TiLi/",
              {"daojishi_NO.png", "daojishi_NO001.png", "nengyuan_jiahao.png", "tips_tiliman.png",
               "zhanqian_btn_001.png", "zhanqian_NO_001.png"});
    addFolder(&list, "MainUI/TouSu/", {"thanks.png", "tsjy_02.png", "tsjy_03.png", "tsjy_07.png", "wanzhengxinxi.png"});
    addFolder(&list, "MainUI/uptiao/",
              {"clipp0.png", "jinbi.png", "liangtx.png", "shuzi.png", "xuanmurra_01.png", "zengjiaanniu.png",
               "zengjiaanniuxia.png", "zuanshi.png"});
    addFolder(&list, "MainUI/XingJiJiangLi/",
              {"back.png", "BjIM.png", "daoju1.png", "daoju2.png", "daoju3.png", "daoju4.png", "gantanhao.png",
               "jiangli_shuzi.png", "Lingqu1.png", "Lingqu2.png", "Menu_di.png", "shengji.png", "xxjiangli_xin_001.png",
               "xxjiangli_xin_002.png", "xxjiangli_xin_003.png", "yilingqu.png", "zhuangben.png"});
    addFolder(&list, "MainUI/yxz_bcdc/", {"yxz_nydc_03.png", "yxz_nydc_04.png"});
    addFolder(&list, "MainUI/zhanqian_shengli_shibai/",
              {"fenshu_zhanli_NO.png", "jiangli_jinbi_NO.png", "shengji.png", "shengli_qiangh_btn.png",
               "shengli_xiayig_btn.png", "shibai_zaishishi_btn.png", "sl_bjt.jpg", "xxxx.png"});
    addFolder(&list, "MainUI/xuanguan/", {"daojishi_hongb_NO.png", "guankaweikaiqi.png", "mao.png"});
    // No zero in this prefix: the files are MenuXuanGuan1.png to MenuXuanGuan6.png.
    addNumbered(&list, "MainUI/xuanguan/MenuXuanGuan", 1, 6, ".png");
    addFolder(&list, "MainUI/xuanguan/",
              {"passNumber.png", "vek_xgk_anniu.png", "vek_xgk_anniuhei.png", "vek_xgk_anniuheihuang.png",
               "XingKuang.png", "XingXing.png", "xuanguanIcon1.png", "xuanguanIcon2.png", "xuanguanIcon3.png"});
    // The caller gets its own list and may change or consume it without affecting a later call.
    return list;
}

// Batches count from 1, matching the loop in bootLoadCount. To add one, raise
// kBootArmatureBatchCount and add a case here: a number without a case silently contributes no
// loads.
const std::vector<ArmatureLoad>& bootArmatureBatch(int batch) {
    // A static, because the function returns a reference and the default case needs an empty
    // vector that outlives the call.
    static const std::vector<ArmatureLoad> none;
    switch (batch) {
        case 1:
            return batch1();
        case 2:
            return batch2();
        case 3:
            return batch3();
        default:
            return none;
    }
}

// Loading and release must use this one list, so that an armature added for battles is also
// unloaded after them. The hero bodies registered at the splash are not in it and therefore stay
// registered.
const std::vector<std::string>& battleArmatureExports() {
    // The lambda runs once, on the first call, and fills the static with 67 paths; later calls
    // return the finished vector.
    static const std::vector<std::string> exports = [] {
        std::vector<std::string> list;
        // Builds whole paths from the asset root, so they do not depend on the search path list:
        // "qom_npc" and "longniao" give "Vek_Qom/qom_npc/longniao.ExportJson".
        auto add = [&list](const std::string& folder, std::initializer_list<const char*> names) {
            for (const char* name : names) list.push_back("Vek_Qom/" + folder + "/" + name + ".ExportJson");
        };
        // The number follows the stem directly: vek_boss from 1 to 6 gives vek_boss1.ExportJson to
        // vek_boss6.ExportJson.
        auto addRun = [&list](const std::string& folder, const std::string& stem, int first, int last) {
            addNumbered(&list, "Vek_Qom/" + folder + "/" + stem, first, last, ".ExportJson");
        };
        // Folders such as qom_npc and qom_gameUI come up several times because entries keep their
        // sequence instead of being grouped by folder.
        add("qom_npc", {"longniao"});
        addRun("qom_npc", "vek_jiejiu", 1, 4);
        add("qom_prop", {"vek_daojutishi", "vekrescue"});
        // The largest run, 20 exports. The range is fixed here, so a twenty-first file is neither
        // listed nor released until the last number is raised.
        addRun("qom_npc", "vek_xiaoguai", 1, 20);
        add("qom_npc", {"vek_baoxiang", "vekfruitbox", "vekballoon", "muxiang", "daoju2"});
        addRun("qom_npc", "vek_jingying", 1, 4);
        addRun("qom_npc", "vek_boss", 1, 6);
        add("qom_JiJuXie", {"vektuq", "chuizi"});
        add("qom_bg", {"vekbg03", "vekbg04", "beijing_shamo", "vekbg02", "vekbg05_wind", "snow"});
        add("qom_effect", {"vekwind", "baozha2", "baozha3", "baozha4", "Daoju_1", "vekcloud", "veknewboom"});
        add("qom_gameUI", {"warning", "quell_tuichu", "Quell_yxz_tx"});
        add("qom_DaZhao", {"Dazhao_texture", "Dazhaobianshen"});
        add("qom_gameUI", {"successbuling", "renwutishi", "quell_fuhuo"});
        add("qom_WinFailTips", {"Quell_yxz_shenglishibai"});
        add("qom_gameUI", {"youxizhong_daojishi"});
        return list;
    }();
    return exports;
}

int bootLoadCount() {
    // Builds the whole texture list just to take its size, so a caller that shows progress every
    // frame should keep the result.
    size_t count = bootTextures().size();
    // Counts loads, not animations, so an animation with three sheets moves the progress by three.
    // With batches 1 to 3 the total is 223 + 25 + 27 + 29 = 304.
    for (int batch = 1; batch <= kBootArmatureBatchCount; ++batch) count += bootArmatureBatch(batch).size();
    return static_cast<int>(count);
}

void releaseBattleArmatures() {
    engine::ArmatureDataManager* manager = engine::ArmatureDataManager::getInstance();
    // Each armature is removed by its export path, so the path has to be the same text it was
    // registered under. Run this only when no battle still needs to create these armatures by
    // name.
    for (const std::string& exportPath : battleArmatureExports()) manager->removeArmatureFileInfo(exportPath);
}

}  // namespace LoadingResourceLists
