// Our VST 3 declarations against the interface's published facts: every id
// as its hex text, and every function's slot in its table. Sizes and offsets
// are checked where the records are declared (static_assert).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "vst3/format/controller.h"
#include "vst3/format/processing.h"
#include "vst3/format/view.h"

using namespace vst3;

namespace {

// Prints the bytes in memory order, two digits each, which makes 32 characters for an id; the
// third char of the buffer is the terminator. The loop variable is unsigned because a negative
// char would be widened with its sign, and C0 would print as FFFFFFC0.
std::string hexText(const Uid& id) {
    std::string text;
    char byte[3];
    for (unsigned char b : id.bytes) {
        std::snprintf(byte, sizeof byte, "%02X", b);
        text += byte;
    }
    return text;
}

struct IdCase {
    const char* name;
    Uid id;
    const char* words;  // the four words as published, space separated
};

// The expected side is plain text, independent of how the constants are built, so a wrong digit or
// a wrong byte order in a constant shows up. An id that is off by one byte would make
// queryInterface fail between host and plug-in. A new interface needs only a new row here to get
// all the checks below.
const IdCase kIds[] = {
    {"FUnknown", kFUnknownIid, "00000000 00000000 C0000000 00000046"},
    {"IPluginFactory", kIPluginFactoryIid, "7A4D811C 52114A1F AED9D2EE 0B43BF9F"},
    {"IPluginFactory2", kIPluginFactory2Iid, "0007B650 F24B4C0B A464EDB9 F00B2ABB"},
    {"IPluginFactory3", kIPluginFactory3Iid, "4555A2AB C1234E57 9B122910 36878931"},
    {"IPluginBase", kIPluginBaseIid, "22888DDB 156E45AE 8358B348 08190625"},
    {"IComponent", kIComponentIid, "E831FF31 F2D54301 928EBBEE 25697802"},
    {"IAudioProcessor", kIAudioProcessorIid, "42043F99 B7DA453C A569E79D 9AAEC33D"},
    {"IProcessContextRequirements", kIProcessContextRequirementsIid, "2A654303 EF764E3D 95B5FE83 730EF6D0"},
    {"IEditController", kIEditControllerIid, "DCD7BBE3 7742448D A874AACC 979C759E"},
    {"IEditController2", kIEditController2Iid, "7F4EFE59 F3204967 AC27A3AE AFB63038"},
    {"IConnectionPoint", kIConnectionPointIid, "70A4156F 6E6E4026 989148BF AA60D8D1"},
    {"IMessage", kIMessageIid, "936F033B C6C047DB BB0882F8 13C1E613"},
    {"IAttributeList", kIAttributeListIid, "1E5F0AEB CC7F4533 A2544011 38AD5EE4"},
    {"IBStream", kIBStreamIid, "C3BF6EA2 30994752 9B6BF990 1EE33E9B"},
    {"IComponentHandler", kIComponentHandlerIid, "93A0BEA3 0BD045DB 8E890B0C C1E46AC6"},
    {"IComponentHandler2", kIComponentHandler2Iid, "F040B4B3 A36045EC ABCDC045 B4D5A2CC"},
    {"IUnitInfo", kIUnitInfoIid, "3D4BD6B5 913A4FD2 A886E768 A5EB92C1"},
    {"IPlugView", kIPlugViewIid, "5BC32507 D06049EA A6151B52 2B755B29"},
    {"IPlugFrame", kIPlugFrameIid, "367FAF01 AFA94693 8D4DA2A0 ED0882A3"},
    {"IRunLoop", linux_ui::kIRunLoopIid, "18C35366 97764F1A 9C5B8385 7A871389"},
    {"IEventHandler", linux_ui::kIEventHandlerIid, "561E65C9 13A0496F 813A2C35 654D7983"},
    {"ITimerHandler", linux_ui::kITimerHandlerIid, "10BDD94F 41424774 821FAD8F ECA72CA9"},
    {"IParameterChanges", kIParameterChangesIid, "A4779663 0BB64A56 B44384A8 466FEB9D"},
    {"IParamValueQueue", kIParamValueQueueIid, "01263A18 ED074F6F 98C9D356 4686F9BA"},
    {"IEventList", kIEventListIid, "3A2C4214 346349FE B2C4F397 B9695A44"},
    {"IHostApplication", kIHostApplicationIid, "58E595CC DB2D4969 8B6AAF8C 36A664E5"},
    {"IPlugViewContentScaleSupport", kIPlugViewContentScaleSupportIid, "65ED9690 8AC44525 8AADEF7A 72EA703F"},
};

// Byte order is the point: the third word of FUnknown, C0000000, must lie in memory as C0 00 00
// 00, where a little-endian integer would give 00 00 00 C0. The matches check covers the
// comparison against raw bytes that queryInterface relies on. The nested loop then takes each of
// the 351 pairs of the 27 rows once.
TEST(Vst3Abi, EveryIdIsStoredAsItsPublishedWordsMostSignificantByteFirst) {
    for (const IdCase& c : kIds) {
        std::string words = c.words;
        words.erase(std::remove(words.begin(), words.end(), ' '), words.end());
        EXPECT_EQ(hexText(c.id), words) << c.name;
        EXPECT_TRUE(c.id.matches(c.id.bytes)) << c.name;
    }
    // No two interfaces share an id.
    for (size_t i = 0; i < std::size(kIds); ++i)
        for (size_t j = i + 1; j < std::size(kIds); ++j)
            EXPECT_FALSE(kIds[i].id == kIds[j].id) << kIds[i].name << " " << kIds[j].name;
}

// A virtual function's pointer-to-member holds 1 + its byte offset in the
// table (the Itanium C++ ABI, which GCC follows on x86-64).
template <typename Member>
long slotOf(Member member) {
    // Such a pointer is two words, the function part and an adjustment of this; the build stops on
    // an ABI where the size differs.
    static_assert(sizeof(Member) == 2 * sizeof(long));
    long words[2];
    // The language has no cast from a pointer-to-member to an integer, so the representation is
    // copied out.
    std::memcpy(words, &member, sizeof words);
    // With 8-byte pointers, slot 3 lies at byte 24 and is held as 25, and (25 - 1) / 8 = 3. A
    // function that is not virtual holds its address instead, which gives a number far from any
    // slot and fails the comparison.
    return (words[0] - 1) / static_cast<long>(sizeof(void*));
}

// Compiled callers reach a function by its slot, not its name, so a function added, dropped or
// moved in a declaration would make them call the wrong one. Slots 0 to 2 belong to FUnknown, and
// an interface's own functions start at 3. Checking a late function also pins how many entries
// stand before it. A virtual destructor in a base would shift everything after it by two.
TEST(Vst3Abi, EveryFunctionSitsInItsPublishedSlot) {
    EXPECT_EQ(slotOf(&FUnknown::queryInterface), 0);
    EXPECT_EQ(slotOf(&FUnknown::release), 2);
    EXPECT_EQ(slotOf(&IPluginFactory::getFactoryInfo), 3);
    EXPECT_EQ(slotOf(&IPluginFactory::createInstance), 6);
    // A derived interface continues its base's table: the first factory ends at slot 6, the second
    // adds 7, the third 8 and 9.
    EXPECT_EQ(slotOf(&IPluginFactory2::getClassInfo2), 7);
    EXPECT_EQ(slotOf(&IPluginFactory3::getClassInfoUnicode), 8);
    EXPECT_EQ(slotOf(&IPluginFactory3::setHostContext), 9);
    EXPECT_EQ(slotOf(&IPluginBase::initialize), 3);
    EXPECT_EQ(slotOf(&IPluginBase::terminate), 4);
    // IPluginBase fills slots 3 and 4, so the functions of IComponent, and those of
    // IEditController below, begin at 5.
    EXPECT_EQ(slotOf(&IComponent::getControllerClassId), 5);
    EXPECT_EQ(slotOf(&IComponent::getBusInfo), 8);
    EXPECT_EQ(slotOf(&IComponent::setActive), 11);
    EXPECT_EQ(slotOf(&IComponent::setState), 12);
    EXPECT_EQ(slotOf(&IComponent::getState), 13);
    EXPECT_EQ(slotOf(&IAudioProcessor::setBusArrangements), 3);
    EXPECT_EQ(slotOf(&IAudioProcessor::canProcessSampleSize), 5);
    EXPECT_EQ(slotOf(&IAudioProcessor::setupProcessing), 7);
    EXPECT_EQ(slotOf(&IAudioProcessor::process), 9);
    EXPECT_EQ(slotOf(&IAudioProcessor::getTailSamples), 10);
    EXPECT_EQ(slotOf(&IProcessContextRequirements::getProcessContextRequirements), 3);
    EXPECT_EQ(slotOf(&IEditController::setComponentState), 5);
    EXPECT_EQ(slotOf(&IEditController::setState), 6);
    EXPECT_EQ(slotOf(&IEditController::getState), 7);
    EXPECT_EQ(slotOf(&IEditController::getParamStringByValue), 10);
    EXPECT_EQ(slotOf(&IEditController::getParamNormalized), 14);
    EXPECT_EQ(slotOf(&IEditController::setParamNormalized), 15);
    EXPECT_EQ(slotOf(&IEditController::setComponentHandler), 16);
    EXPECT_EQ(slotOf(&IEditController::createView), 17);
    // Slot 5 shows a table of its own that starts over after FUnknown; a continuation of
    // IEditController would lie beyond 17.
    EXPECT_EQ(slotOf(&IEditController2::openAboutBox), 5);
    EXPECT_EQ(slotOf(&IConnectionPoint::notify), 5);
    EXPECT_EQ(slotOf(&IMessage::getAttributes), 5);
    EXPECT_EQ(slotOf(&IAttributeList::getBinary), 10);
    // The first and the last function are checked, which fixes the table at four entries, 3 to 6.
    EXPECT_EQ(slotOf(&IBStream::read), 3);
    EXPECT_EQ(slotOf(&IBStream::tell), 6);
    EXPECT_EQ(slotOf(&IComponentHandler::beginEdit), 3);
    EXPECT_EQ(slotOf(&IComponentHandler::restartComponent), 6);
    EXPECT_EQ(slotOf(&IComponentHandler2::finishGroupEdit), 6);
    EXPECT_EQ(slotOf(&IUnitInfo::getUnitCount), 3);
    EXPECT_EQ(slotOf(&IUnitInfo::getProgramName), 7);
    EXPECT_EQ(slotOf(&IUnitInfo::getSelectedUnit), 11);
    EXPECT_EQ(slotOf(&IUnitInfo::setUnitProgramData), 14);
    EXPECT_EQ(slotOf(&IPlugView::isPlatformTypeSupported), 3);
    EXPECT_EQ(slotOf(&IPlugView::attached), 4);
    EXPECT_EQ(slotOf(&IPlugView::getSize), 9);
    EXPECT_EQ(slotOf(&IPlugView::setFrame), 12);
    EXPECT_EQ(slotOf(&IPlugView::checkSizeConstraint), 14);
    EXPECT_EQ(slotOf(&IPlugFrame::resizeView), 3);
    EXPECT_EQ(slotOf(&IPlugViewContentScaleSupport::setContentScaleFactor), 3);
    EXPECT_EQ(slotOf(&linux_ui::IRunLoop::registerEventHandler), 3);
    EXPECT_EQ(slotOf(&linux_ui::IRunLoop::unregisterTimer), 6);
    EXPECT_EQ(slotOf(&linux_ui::IEventHandler::onFDIsSet), 3);
    EXPECT_EQ(slotOf(&linux_ui::ITimerHandler::onTimer), 3);
    EXPECT_EQ(slotOf(&IParameterChanges::addParameterData), 5);
    EXPECT_EQ(slotOf(&IParamValueQueue::getPoint), 5);
    EXPECT_EQ(slotOf(&IParamValueQueue::addPoint), 6);
    EXPECT_EQ(slotOf(&IEventList::addEvent), 5);
    EXPECT_EQ(slotOf(&IHostApplication::createInstance), 4);
}

}  // namespace
