/*
 * Holds two fixed lists of prose, one string per paragraph, and hands each out by constant
 * reference. Each list is built from UTF-16 literals on the first call of its function and kept
 * until the program ends, so later calls only return the reference. The two functions share no
 * state and may be called in either order. Because they are inline, the sources that include this
 * header share one copy of each list. The paragraphs hold no line breaks, so where lines break is
 * left to the code that lays them out.
 */
#pragma once
// Reading texts of the kind a Vietnamese learner of English meets in a course book: about
// 2,000 words of English prose (some 940 distinct words) in fourteen paragraphs, and four
// Vietnamese paragraphs. The text benchmarks lay these out rather than a handful of words
// drawn again and again: a measure that keeps the widths of the words it has met answers a
// small word list from its cache, which real text does not allow.

#include <QString>
#include <QStringList>

namespace lumora::bench {

// Returns the fourteen paragraphs, at indexes 0 to 13, in the order written below. The text is
// English but not plain ASCII: names and words such as Hà Nội, phở and Tết occur in it, so a font
// used with this list needs the Vietnamese letters too. Some paragraphs, such as the one at index
// 2 about the Mekong, have no accented letter at all, so a test that needs such letters must not
// pick a paragraph blindly. The reference is constant; a caller that wants to alter the texts
// takes a copy of the list, which leaves this one as it was.
inline const QStringList& LearnerProse()
{
    // Initialised once, when control first passes here, and the language makes that safe even if
    // several threads call at once. That first call converts all the paragraphs, so a benchmark
    // should make it before its timed loop. The compiler joins neighbouring literals without
    // adding anything, so every piece but the last of a paragraph ends in a space: "carry " and
    // "baskets" give "carry baskets", and without that space the two would become one word.
    // fromUtf16 gets no length and reads up to the terminating zero, so a zero character inside a
    // text would cut it short there.
    static const QStringList paragraphs = {
        QString::fromUtf16(
            u"Every morning at half past five, the streets of Hà Nội begin to wake up. Street vendors carry "
            u"baskets of fresh vegetables on their shoulders, and the smell of grilled pork drifts out of "
            u"narrow alleys. Mrs Lan has sold noodle soup on the same corner for twenty-three years. She "
            u"arrives before dawn, lights the charcoal stove and waits for the broth to boil. Her customers "
            u"are office workers, students and taxi drivers who sit on tiny plastic stools along the "
            u"pavement. Most of them order a bowl of phở with beef, a handful of herbs and a squeeze of "
            u"lime. Nobody hurries, even though the traffic is already loud. By eight o'clock the pots are "
            u"almost empty, and Mrs Lan counts the money in a worn leather bag. She says that the secret of "
            u"good soup is patience: the bones must simmer all night, and the spices must be roasted just "
            u"before they go into the pot."),
        QString::fromUtf16(
            u"Minh is a second-year student at a university in Đà Nẵng, and he wants to work for an "
            u"international company after graduation. He knows that his English is not yet good enough, so "
            u"he has made a simple plan. Every evening he reads one short article from a news website and "
            u"writes down ten new words in a small notebook. On the bus he listens to a podcast about "
            u"science or history, and he tries to repeat whole sentences aloud. At weekends he meets two "
            u"classmates in a café near the beach, where they talk only in English for an hour. At first "
            u"they felt shy and laughed at their own mistakes. Now the conversation flows more easily, and "
            u"they argue about films, football and the price of rent. Minh believes that a language grows "
            u"like a plant: it needs a little water every day rather than a flood once a month."),
        QString::fromUtf16(
            u"In the south of the country, the Mekong River divides into many branches before it reaches "
            u"the sea. The delta is flat, green and crossed by thousands of canals, so boats are as common "
            u"as motorbikes. Farmers grow rice, coconuts, mangoes and dragon fruit, and in some places they "
            u"raise fish in ponds beside their fields. Early in the morning, traders gather at floating "
            u"markets, where each boat hangs a sample of its goods from a tall pole. A pineapple on the pole "
            u"means that the boat sells pineapples; a bunch of onions means onions. Visitors can buy a cup "
            u"of iced coffee from a small rowing boat that moves between the larger ones. Life here follows "
            u"the rhythm of the water. During the flood season the river rises over the fields and leaves "
            u"behind rich soil for the next harvest."),
        QString::fromUtf16(
            u"Tết, the Lunar New Year, is the most important holiday of the year for Vietnamese families. "
            u"Weeks before it begins, people clean their houses, paint the walls and pay their debts, "
            u"because they want to start the new year without old troubles. Markets fill with peach "
            u"blossoms in the north and yellow apricot flowers in the south. On the last evening of the old "
            u"year, families share a large meal and remember their ancestors at the altar. Children receive "
            u"red envelopes with a little money inside and promise to study hard. The first visitor to "
            u"enter a house after midnight is believed to bring luck for the whole year, so many families "
            u"invite a cheerful, successful friend to step in first. For several days, shops close, the "
            u"cities become quiet and millions of people travel back to their home villages."),
        QString::fromUtf16(
            u"Coffee arrived in Vietnam in the nineteenth century, and today the country is one of the "
            u"largest producers in the world. Most of the beans grow on the hills of the Central Highlands, "
            u"where the cool climate and red soil suit the plants. Vietnamese coffee is usually strong and "
            u"dark. It drips slowly through a small metal filter into a glass, and many people add sweet "
            u"condensed milk and ice. In Hà Nội you can also try egg coffee, a thick, creamy drink made with "
            u"whipped egg yolk and sugar. It was invented in the 1940s, when fresh milk was scarce and "
            u"expensive. Cafés are not only places to drink; they are offices, meeting rooms and living rooms "
            u"for young people. Some are decorated with old radios and bicycles, while others are modern "
            u"glass buildings with fast Wi-Fi and quiet corners for study."),
        QString::fromUtf16(
            u"Hạ Long Bay lies in the north-east, about three hours by road from the capital. More than "
            u"sixteen hundred limestone islands rise steeply from the emerald water, many of them covered "
            u"with thick forest. According to an old legend, a family of dragons came down from the sky to "
            u"protect the land from invaders and spat out jewels that turned into these islands. Tourists "
            u"usually explore the bay on wooden boats, and some spend the night on board. They can swim in "
            u"quiet lagoons, paddle a kayak into hidden caves or climb to a viewpoint at sunset. The bay is "
            u"protected as a World Heritage Site, but its popularity brings problems. Rubbish, fuel and "
            u"noise threaten the fish and the coral, and the local government now limits the number of "
            u"boats and asks visitors to take their waste back to the shore."),
        QString::fromUtf16(
            u"Ten years ago few students in my town owned a smartphone; now almost everyone carries one. "
            u"Phones have changed the way we learn, shop and keep in touch with our relatives abroad. My "
            u"cousin in Australia sends photos of her children every week, and my grandmother answers with "
            u"voice messages because she cannot type quickly. Teachers use online quizzes and videos to make "
            u"lessons more lively, and a dictionary app can explain a difficult word in seconds. However, "
            u"there is a darker side. Many teenagers sleep badly because they scroll through social media "
            u"late at night, and some feel anxious when they compare their lives with the perfect pictures "
            u"of others. Doctors advise us to switch off our screens an hour before bed and to keep our "
            u"phones out of the bedroom. It is harder than it sounds, but it is worth trying."),
        QString::fromUtf16(
            u"Vietnam stretches more than sixteen hundred kilometres from north to south, so its weather "
            u"varies a great deal. The north has four seasons. Winter is cold and damp, with a fine drizzle "
            u"that can last for days, while summer is hot and humid, and sudden thunderstorms often flood "
            u"the streets in the afternoon. Autumn, from September to November, is the favourite season of "
            u"many people in Hà Nội: the sky is clear, the air is fresh and the scent of milk flowers fills "
            u"the evenings. The south, by contrast, has only two seasons, a dry one and a rainy one. "
            u"Temperatures stay between twenty-five and thirty-five degrees all year. In the central region, "
            u"typhoons arrive between September and December and sometimes cause serious damage, so "
            u"families prepare food, candles and drinking water before the storms reach the coast."),
        QString::fromUtf16(
            u"Last month Hoa applied for a position as a marketing assistant at a software company in Hồ Chí "
            u"Minh City. She prepared carefully for the interview. She researched the company's products, "
            u"read reviews written by its customers and practised answering common questions with her "
            u"older brother. On the day of the interview she wore a simple dark suit and arrived fifteen "
            u"minutes early. The manager asked her to describe a project she was proud of and a mistake she "
            u"had learned from. Hoa spoke about a charity event she had organised at university, when the "
            u"sound system broke down an hour before the concert. Instead of panicking, she borrowed "
            u"speakers from a nearby school and kept the audience entertained with a quiz. Two days later "
            u"the company phoned to offer her the job, with a six-month contract and the chance to travel."),
        QString::fromUtf16(
            u"If you walk through any city park at six in the morning, you will see how much Vietnamese "
            u"people enjoy exercise. Elderly women practise slow movements with fans, groups of men play "
            u"badminton without a net, and young couples jog around the lake. Football, however, is the "
            u"true national passion. When the national team wins an important match, thousands of fans "
            u"pour into the streets on motorbikes, waving red flags and shouting until late at night. "
            u"Children play on every patch of open ground, often barefoot and with a ball that has seen "
            u"better days. In recent years, running has also become fashionable, and marathons are held in "
            u"several cities. Doctors welcome the trend, because heart disease and diabetes are rising as "
            u"diets change and people spend more hours sitting in offices or in traffic."),
        QString::fromUtf16(
            u"My grandmother lives in a small village surrounded by rice fields, and every summer I spend a "
            u"few weeks with her. Her garden is her pride. She grows sweet potatoes, morning glory, chillies "
            u"and a dozen herbs whose names I still forget. In one corner stands a jackfruit tree that her "
            u"husband planted on the day their first son was born. She wakes before the roosters, waters "
            u"the plants with a bucket from the well and feeds the chickens with leftover rice. In the "
            u"afternoon, when the heat becomes unbearable, we lie in hammocks under the trees while she tells "
            u"stories about the war, the famine and the years when the family had nothing but hope. I used "
            u"to think that her life was boring. Now I understand that she knows something that many busy "
            u"people in the city have forgotten."),
        QString::fromUtf16(
            u"Plastic waste has become one of the most serious environmental problems in Southeast Asia. "
            u"Every day, millions of plastic bags, bottles and straws are used once and thrown away. Much of "
            u"this rubbish ends up in rivers and finally in the ocean, where it harms turtles, seabirds and "
            u"fish. Some communities have started to fight back. In several towns, volunteers collect litter "
            u"from the beaches every Sunday morning. Supermarkets wrap vegetables in banana leaves instead of "
            u"plastic film, and a growing number of cafés offer straws made of bamboo, rice or grass. "
            u"Schools teach children to sort their waste into separate bins and to carry a refillable water "
            u"bottle. These changes may seem small, but together they show that habits can change quickly "
            u"when people understand why it matters and see others doing the same."),
        QString::fromUtf16(
            u"The Reunification Express runs between Hà Nội and Saigon, a journey of more than thirty "
            u"hours. Travellers who choose the train instead of a plane are rewarded with some of the "
            u"finest views in the country. After leaving the capital, the railway crosses endless rice "
            u"paddies where water buffalo graze beside the tracks. Further south it climbs the Hải Vân "
            u"Pass, squeezed between misty mountains and a wide blue sea. Inside the carriages, strangers "
            u"quickly become companions. They share sticky rice, dried squid and oranges, play cards and "
            u"exchange advice about the best places to eat in each city. Sleeping berths are narrow but "
            u"comfortable, and a trolley passes every hour with tea, instant noodles and cold drinks. "
            u"Arriving at dawn in a new town, with the platform full of taxi drivers calling for customers, "
            u"is an experience that no airport can offer."),
        QString::fromUtf16(
            u"On Sunday evenings the whole family cooks dinner together in my aunt's kitchen. My uncle "
            u"chooses the fish at the market in the afternoon, insisting that its eyes must be bright and "
            u"its gills red. My aunt prepares a sour soup with tamarind, tomatoes, pineapple and bean "
            u"sprouts, while my cousins wash the lettuce and roll spring rolls at the table. I am usually "
            u"given the easiest task: cooking the rice and making the dipping sauce from fish sauce, "
            u"garlic, chilli, sugar and lime juice. Measuring is not allowed in this kitchen. Everyone "
            u"tastes, argues and adds a little more of something until the balance of sweet, sour, salty "
            u"and spicy feels right. When the dishes are finally on the mat, we sit on the floor, pass the "
            u"bowls around and talk about school, work and the neighbours' latest news."),
    };
    // The list has static storage, so the reference stays valid after the return and callers may
    // keep it while the program runs. Adding, removing or rewording a paragraph changes the amount
    // of text and the number of distinct words that a layout has to measure, so timings from
    // before and after such an edit cannot be compared.
    return paragraphs;
}

// Four paragraphs of Vietnamese prose, for the texts that mix the two languages.
inline const QStringList& LearnerProseVietnamese()
{
    // A list of its own, built on the first call of this function even if the English one already
    // exists. Its paragraphs retell four of the English ones in fewer words, but the indexes do
    // not run in step: 0 and 1 match English 0 and 1, while 2 (Tết) matches English 3 and 3
    // (plastic waste) matches English 11. Code that pairs the languages by subject has to map the
    // indexes. The letters stand in the literals as they are, so the compiler must read this
    // source in the encoding it is saved in, or the accented letters come out wrong. The pieces
    // again need their trailing spaces.
    static const QStringList paragraphs = {
        QString::fromUtf16(
            u"Mỗi sáng, khi trời còn chưa sáng hẳn, phố phường Hà Nội đã bắt đầu thức giấc. Những người bán "
            u"hàng rong gánh rau tươi đi qua các con ngõ nhỏ, mùi thịt nướng thơm lừng cả một góc phố. Bà Lan "
            u"đã bán phở ở góc đường này suốt hai mươi ba năm. Bà nói bí quyết của một nồi nước dùng ngon là "
            u"sự kiên nhẫn: xương phải ninh suốt đêm và gia vị phải rang ngay trước khi cho vào nồi."),
        QString::fromUtf16(
            u"Minh là sinh viên năm thứ hai ở Đà Nẵng. Cậu muốn làm việc cho một công ty nước ngoài sau khi "
            u"tốt nghiệp, nên mỗi tối cậu đọc một bài báo ngắn bằng tiếng Anh và chép mười từ mới vào sổ tay. "
            u"Cuối tuần, cậu cùng hai người bạn ngồi ở một quán cà phê gần biển và chỉ nói tiếng Anh trong một "
            u"giờ. Minh tin rằng học ngoại ngữ cũng giống như trồng cây: mỗi ngày tưới một ít nước thì tốt hơn "
            u"một tháng tưới một lần thật nhiều."),
        QString::fromUtf16(
            u"Tết Nguyên đán là dịp lễ quan trọng nhất trong năm của các gia đình Việt Nam. Trước Tết vài tuần, "
            u"mọi người dọn dẹp nhà cửa, sơn lại tường và trả hết nợ cũ. Chợ hoa ngập tràn sắc đào ở miền Bắc "
            u"và sắc mai vàng ở miền Nam. Đêm giao thừa, cả nhà quây quần bên mâm cơm và thắp hương tưởng nhớ "
            u"tổ tiên; trẻ em được nhận lì xì và hứa sẽ chăm ngoan, học giỏi."),
        QString::fromUtf16(
            u"Rác thải nhựa đang trở thành một trong những vấn đề môi trường nghiêm trọng nhất ở Đông Nam Á. "
            u"Mỗi ngày có hàng triệu túi ni lông, chai nhựa và ống hút bị dùng một lần rồi vứt đi. Ở nhiều thị "
            u"trấn, các tình nguyện viên nhặt rác trên bãi biển vào mỗi sáng Chủ nhật, còn siêu thị thì gói rau "
            u"bằng lá chuối thay cho màng bọc thực phẩm."),
    };
    // Valid for as long as the English list is, and likewise read-only. This list has four entries
    // against fourteen, so a loop that takes paragraphs from both with one counter must wrap the
    // index here: with a remainder by size(), counter 5 picks paragraph 1.
    return paragraphs;
}

} // namespace lumora::bench
