// The README's pictures are the ones the code draws today: the demo's face
// and envelope plot of "Rotary", drawn again by tools/demo/readme_pictures.sh
// and compared with the committed ones pixel for pixel. No tolerance: the
// same code, cairo and fonts (fonts-dejavu-core, which build.sh installs)
// draw the same pixels, so any difference is a change to the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/readme/Pictures.h"
#include "tests/render/AudioFixtures.h"

namespace {

TEST(ReadmePictures, AreWhatTheDemoDraws) {
    TempDir dir;
    std::string command = "bash '" SOURCE_DIR "/tools/demo/readme_pictures.sh' '" BUILD_DIR "' '" +
                          dir.path() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    for (const char* name : {"face.png", "envelope.png"}) {
        SCOPED_TRACE(name);
        PictureDifference difference =
            comparePictures(SOURCE_DIR "/docs/images/" + std::string(name), dir.file(name));
        ASSERT_EQ(difference.problem, "");
        EXPECT_EQ(difference.differingPixels, 0)
            << "of " << difference.width << " x " << difference.height
            << " pixels differ from the committed picture; if the change is meant, "
               "tools/demo/readme_pictures.sh build writes the new pictures into docs/images";
    }
}

}  // namespace
