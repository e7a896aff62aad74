/*
 * Supplies the place lists and searches a reply for their entries.
 */
#include "ads/LimitLocations.h"

namespace Varn::AdFrame::LimitLocations {

const std::map<AdLocal, std::vector<std::string>>& DefaultLists() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::map<AdLocal, std::vector<std::string>> lists = {
        {AdLocal::FewRegions, {"北京市", "东莞市", "深圳市", "上海市", "厦门市", "广州市"}},
        {AdLocal::FewRegionsPlusSome,
         {"北京市", "东莞市", "深圳市", "上海市", "厦门市", "广州市", "长沙市", "武汉市", "杭州市", "南京市"}},
        {AdLocal::ManyRegions,
         {"襄阳市", "石家庄", "太原市", "沈阳市", "长春市", "哈尔滨市", "南京市", "杭州市", "合肥市", "福州市",
          "南昌市", "济南市", "郑州市", "长沙市", "武汉市", "海口市",   "成都市", "贵阳市", "昆明市", "西安市",
          "兰州市", "西宁市", "北京市", "天津市", "上海市", "重庆市",   "大连市", "厦门市", "青岛市", "广东省"}},
    };
    return lists;
}

std::optional<std::string> FirstListedPlace(std::string_view body, const std::vector<std::string>& list) {
    for (const std::string& place : list) {
        // An empty entry is skipped because find would match it in every body. List order decides,
        // not position: with the FewRegions list, a body naming 上海市 before 北京市 still gives 北京市.
        if (!place.empty() && body.find(place) != std::string_view::npos) return place;
    }
    return std::nullopt;
}

} // namespace Varn::AdFrame::LimitLocations
